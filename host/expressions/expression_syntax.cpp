/*
 * Compiles an expression in a throwaway Duktape heap only to learn whether it parses.
 */
#include "host/expressions/expression_syntax.h"

#include <duktape.h>

namespace fxhost {

std::string check_expression_syntax(const std::string& text) {
  duk_context* ctx = duk_create_heap_default();
  if (!ctx) return "the expression engine could not start";
  std::string reason;
  // The compile call takes the filename from the stack top.
  duk_push_string(ctx, "expression");
  if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_EVAL, text.data(), text.size()) != 0)
    reason = duk_safe_to_string(ctx, -1);
  duk_destroy_heap(ctx);
  return reason;
}

}  // namespace fxhost
