#pragma once
// Expressions run in the expression helper (fxhost-expressions), a process
// of the host's own: nothing inside the script engine can stop a script
// that loops or calls a slow built-in, but the host can stop a process.
//
// Each evaluation may spend a budget of the helper's CPU time on its own
// work; what the expressions it reads spend counts against their own
// budgets. CPU time, not time on the clock: a busy machine must not change
// which expressions run, nor the frame and the scene that come out. Past its
// budget the helper is killed and that evaluation fails; an evaluation that
// was reading it runs again from the start in a new helper. A helper that
// goes a far longer time on the clock without answering (stopped, or
// starved of the processor) fails the evaluation too; that one, and one
// that does not start, is not tried again: every later evaluation fails at
// once.
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/composition/expression_world.h"

namespace fxhost {

// The CPU time an evaluation may spend on its own work.
constexpr std::chrono::milliseconds kExpressionBudget{1000};
// How long on the clock a helper may take to start, and to answer while it
// evaluates, before the host gives up on it.
constexpr std::chrono::milliseconds kHelperStartLimit{30000};
constexpr std::chrono::milliseconds kHelperSilenceLimit{30000};

struct ExpressionLimits {
  std::chrono::milliseconds budget = kExpressionBudget;
  std::chrono::milliseconds start = kHelperStartLimit;
  std::chrono::milliseconds silence = kHelperSilenceLimit;
};

// "ran past its budget of 1 s of CPU time", as a failure reads.
std::string budget_text(std::chrono::milliseconds budget);

struct Message;

class ExpressionEngine {
 public:
  // Runs `program` as the helper; by default the one beside the running
  // program, or where the build put it.
  explicit ExpressionEngine(std::string program = {}, ExpressionLimits limits = {});
  ~ExpressionEngine();
  ExpressionEngine(const ExpressionEngine&) = delete;
  ExpressionEngine& operator=(const ExpressionEngine&) = delete;

  // Evaluates `text` for a stream of `layer` at `frame`; the world answers
  // the transforms it reads, and may evaluate their expressions through
  // this engine again, each with its own budget. A world must not evaluate
  // again an expression that failed (it switches it off).
  ExpressionResult evaluate(const std::string& text, ExpressionWorld& world, std::size_t layer,
                            double frame, const Values& own_value);

  // Evaluations under way: 1 inside the outermost, more inside those it reads.
  int depth() const { return depth_; }

 private:
  // What an evaluation has spent on its own work in this helper.
  struct Spent {
    std::chrono::nanoseconds cpu{0};
    std::chrono::nanoseconds wall{0};
  };

  ExpressionResult run(const std::string& text, ExpressionWorld& world, std::size_t layer,
                       double frame, const Values& own_value);
  void start();
  // Kills the helper, if there is one, and waits for it; how it ended.
  std::string stop();
  // The next message of the helper, its time counted in `spent`.
  void receive(Message& message, Spent& spent);
  // Fails the evaluation for `why`, and every later one without a helper.
  [[noreturn]] void give_up(const std::string& why);
  // A helper silent for so long is stopped or starved: not tried again.
  [[noreturn]] void give_up_on_silence();
  // The helper's CPU time so far; nothing when it cannot be read.
  std::optional<std::chrono::nanoseconds> helper_cpu() const;
  // The transform a query of the helper asks for.
  Message answer(ExpressionWorld& world, const Message& query);

  std::string program_;
  ExpressionLimits limits_;
  pid_t helper_ = -1;
  int socket_ = -1;
  std::optional<clockid_t> helper_clock_;
  // Tells an evaluation that the helper it ran in is gone.
  std::uint64_t helpers_stopped_ = 0;
  // Once a helper did not start or went silent.
  bool given_up_ = false;
  int depth_ = 0;
};

}  // namespace fxhost
