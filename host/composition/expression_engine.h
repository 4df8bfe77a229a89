#pragma once
// Expressions run in the expression helper (fxhost-expressions), a process
// of the host's own: nothing inside the script engine can stop a script
// that loops or calls a slow built-in, but the host can stop a process. An
// evaluation, with the expressions it reads on the way, has
// kExpressionDeadline; past it the helper is killed, the evaluation fails,
// and the next evaluation starts a new helper.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "host/composition/expression_world.h"

namespace fxhost {

constexpr std::chrono::milliseconds kExpressionDeadline{1000};

struct Message;

class ExpressionEngine {
 public:
  ExpressionEngine() = default;
  ~ExpressionEngine();
  ExpressionEngine(const ExpressionEngine&) = delete;
  ExpressionEngine& operator=(const ExpressionEngine&) = delete;

  // Evaluates `text` for a stream of `layer` at `frame`; the world answers
  // the transforms it reads, and may evaluate their expressions through
  // this engine again (they share the outer deadline).
  ExpressionResult evaluate(const std::string& text, ExpressionWorld& world, std::size_t layer,
                            double frame, const Values& own_value);

 private:
  void start();
  // Kills the helper, if there is one, and waits for it; how it ended.
  std::string stop();
  // The transform a query of the helper asks for.
  void answer(ExpressionWorld& world, const Message& query);

  pid_t helper_ = -1;
  int socket_ = -1;
  int depth_ = 0;  // evaluations under way, the outermost first
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace fxhost
