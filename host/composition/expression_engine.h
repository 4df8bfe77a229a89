#pragma once
// Expressions run in the expression helper (fxhost-expressions), a process
// of the host's own: nothing inside the script engine can stop a script
// that loops or calls a slow built-in, but the host can stop a process.
//
// The helper evaluates one expression at a time, never one inside another:
// what an expression reads, the world answers with a value it knows or an
// error. Each evaluation may spend a budget of the helper's CPU time. CPU
// time, not time on the clock: a busy machine must not change which
// expressions run, nor the frame and the scene that come out. Past its
// budget the helper is killed and that evaluation fails.
//
// What fails an evaluation is either the expression's own doing (an error,
// its budget, its memory), which the evaluation's result says, or the
// helper's: it does not start, cannot work (no thread, no memory of its
// own), ends or is killed from outside, sends what is no message, or does
// no work at all for a long time on the clock (stopped or blocked; a helper
// starved of the processor still works, if slowly, and is waited for). The
// helper's failure is not the expression's: the evaluation runs again in a
// new helper, and when that fails too the engine gives up on helpers for
// the rest of its life and ExpressionHelperError tells the caller, now and
// for every later evaluation.
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/composition/expression_world.h"

namespace fxhost {

// The CPU time an evaluation may spend on its own work.
constexpr std::chrono::milliseconds kExpressionBudget{1000};
// How long on the clock a helper may go without doing any work while it
// starts, and while it evaluates, before the host gives up on it.
constexpr std::chrono::milliseconds kHelperStartLimit{30000};
constexpr std::chrono::milliseconds kHelperSilenceLimit{30000};

// Each limit set by its name: ExpressionLimits().budget(200ms).silence(1s).
class ExpressionLimits {
 public:
  using Time = std::chrono::milliseconds;
  ExpressionLimits& budget(Time t) {
    budget_ = t;
    return *this;
  }
  ExpressionLimits& start(Time t) {
    start_ = t;
    return *this;
  }
  ExpressionLimits& silence(Time t) {
    silence_ = t;
    return *this;
  }
  Time budget() const { return budget_; }
  Time start() const { return start_; }
  Time silence() const { return silence_; }

 private:
  Time budget_ = kExpressionBudget;
  Time start_ = kHelperStartLimit;
  Time silence_ = kHelperSilenceLimit;
};

// "ran past its budget of 1 s of CPU time", as a failure reads.
std::string budget_text(std::chrono::milliseconds budget);

// The helper failed an evaluation twice running, or had been given up on:
// why, in the host's words ("the expression helper ... did not start: no
// such file or directory").
class ExpressionHelperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Message;

class ExpressionEngine {
 public:
  // Runs `program` as the helper; by default expression_helper_program().
  explicit ExpressionEngine(std::string program = {}, ExpressionLimits limits = {});
  ~ExpressionEngine();
  ExpressionEngine(const ExpressionEngine&) = delete;
  ExpressionEngine& operator=(const ExpressionEngine&) = delete;

  // Evaluates `text` for a stream of `layer` at `frame`; the world answers
  // the transforms it reads. Throws ExpressionHelperError when the helper,
  // not the expression, failed.
  ExpressionResult evaluate(const std::string& text, ExpressionWorld& world, std::size_t layer,
                            double frame, const Values& own_value);

  // Expressions sent to helpers so far, each run again counted again: what
  // the host's memo of values saves shows here.
  std::uint64_t evaluations_sent() const { return evaluations_sent_; }
  // The helper's failures so far (it died, was killed, sent what is no
  // message, fell silent), also those that a new helper made good, and how
  // the last one read; each is a fault, if not the expression's.
  std::uint64_t helper_failures() const { return helper_failures_; }
  // Helpers started so far: each after the first replaced one that was
  // stopped, for its failure or an expression's budget.
  std::uint64_t helpers_started() const { return helpers_started_; }
  const std::string& last_helper_failure() const { return last_helper_failure_; }
  // For the evaluations from now on.
  void set_limits(ExpressionLimits limits) { limits_ = limits; }

 private:
  // What the helper has spent since a run (or its start) began: all of its
  // CPU time since then, whatever it did meanwhile.
  struct Spent {
    std::optional<std::chrono::nanoseconds> cpu_at_start;
    // The time on the clock the host waited for it, which counts instead
    // should its CPU time be unreadable.
    std::chrono::nanoseconds waited{0};
    // Given the helper's CPU time now.
    std::chrono::nanoseconds so_far(const std::optional<std::chrono::nanoseconds>& cpu) const;
  };

  ExpressionResult run(const std::string& text, ExpressionWorld& world, std::size_t layer,
                       double frame, const Values& own_value);
  void start();
  // Kills the helper and what it started, if there is one, and waits for it.
  void stop();
  // The helper closed its end: how it ended, once it is stopped. One that
  // is ending is waited for, however long a busy machine makes that; one
  // that lives on, blocked, has closed its connection.
  std::string closed();
  // Sends the composition's facts and waits until the helper has taken
  // them, before any evaluation's budget starts: however large, they cost no
  // expression its budget.
  void tell_composition(const ExpressionWorld& world, std::uint64_t version);
  // The next message of the helper, unless what it has spent reaches the
  // budget first (but while it takes the composition's facts); it may do no
  // work for `silence` on the clock.
  enum class Waiting { kToStart, kToTakeFacts, kToAnswer };
  void receive(Message& message, Spent& spent, Waiting waiting);
  // The helper's CPU time so far; nothing when it cannot be read.
  std::optional<std::chrono::nanoseconds> helper_cpu() const;
  // What the helper will have spent from now on counts in a new Spent.
  Spent start_spending() const { return Spent{helper_cpu(), {}}; }
  // The transform a query of the helper asks for.
  Message answer(ExpressionWorld& world, const Message& query);

  std::string program_;
  ExpressionLimits limits_;
  pid_t helper_ = -1;
  int socket_ = -1;
  std::optional<clockid_t> helper_clock_;
  // Why helpers were given up on, once they were.
  std::optional<std::string> given_up_;
  // The facts_version of the composition the helper took last.
  std::optional<std::uint64_t> helper_facts_;
  std::uint64_t evaluations_sent_ = 0;
  std::uint64_t helper_failures_ = 0;
  std::uint64_t helpers_started_ = 0;
  std::string last_helper_failure_;
};

}  // namespace fxhost
