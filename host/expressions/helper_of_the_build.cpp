// Compiled into the build's programs that run the host's code in-process
// (the tests, the benchmarks), not into fxhost: they do not live beside the
// expression helper as fxhost does, so they name the one the build made
// before anything runs.
#include "host/composition/expression_helper_program.h"

namespace {
const bool kNamed = (fxhost::use_expression_helper_program(EXPRESSION_HELPER_PROGRAM), true);
}  // namespace
