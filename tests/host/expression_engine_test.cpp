// The expression engine on its own, against a one-layer composition of the
// test's: what counts against an expression's budget, helpers that get
// little of the processor or none, and helpers that do not start, stop
// answering or die, which are tried once more and then given up on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "helper_processes.h"
#include "host/composition/expression_engine.h"
#include "host/composition/expression_helper_program.h"
#include "host/expressions/expression_messages.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
using fxhost::ExpressionLimits;

class OneLayer : public fxhost::ExpressionWorld {
 public:
  // How long the host takes to answer a transform the expression reads.
  std::chrono::milliseconds answer_time{0};

  A_long comp_width() const override { return 100; }
  A_long comp_height() const override { return 50; }
  double comp_pixel_aspect() const override { return 1; }
  double comp_fps() const override { return 25; }
  double comp_duration() const override { return 2; }
  std::size_t layer_count() const override { return 1; }
  std::string layer_name(std::size_t) const override { return "Solid"; }
  A_long layer_width(std::size_t) const override { return 100; }
  A_long layer_height(std::size_t) const override { return 50; }
  fxhost::Values transform_value(std::size_t, fxhost::TransformName, double) override {
    std::this_thread::sleep_for(answer_time);
    return {10, 20, 0};
  }
};

fxhost::ExpressionResult evaluate(fxhost::ExpressionEngine& engine, const std::string& text,
                                  fxhost::ExpressionWorld& world) {
  return engine.evaluate(text, world, 0, 0, {1, 2, 0});
}

// Time the host spends answering what an expression reads, and the time the
// helper waits for it, is not the expression's work.
TEST(ExpressionBudget, CountsTheHelpersWorkNotTheTimeOnTheClock) {
  OneLayer world;
  world.answer_time = 1500ms;
  fxhost::ExpressionEngine engine;
  const fxhost::ExpressionResult result = evaluate(engine, "transform.position[0] + 1", world);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (fxhost::Values{11}));
}

TEST(ExpressionBudget, AnEndlessExpressionEndsWhenItHasSpentIt) {
  OneLayer world;
  fxhost::ExpressionEngine engine({}, ExpressionLimits().budget(200ms));
  const fxhost::ExpressionResult result = evaluate(engine, "for (;;) {}", world);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "ran past its budget of 0.2 s of CPU time");
  // The next one runs in a new helper.
  EXPECT_TRUE(evaluate(engine, "thisLayer.width", world).ok);
}

std::chrono::nanoseconds cpu_time_of(pid_t pid) {
  clockid_t clock;
  timespec now{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return {};
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Lets the test's helpers work only in turns, each time until its CPU time
// has moved on by a little, then holds them stopped for `share`, as a
// processor shared with far busier work would: a helper that works,
// however slowly.
class StarvedHelpers {
 public:
  explicit StarvedHelpers(std::chrono::milliseconds stopped)
      : thread_([this, stopped] { run(stopped); }) {}
  ~StarvedHelpers() {
    done_ = true;
    thread_.join();
  }

 private:
  void run(std::chrono::milliseconds stopped) {
    while (!done_) {
      const std::set<pid_t> now = expression_helpers();
      for (const pid_t helper : now) kill(helper, SIGSTOP);
      std::this_thread::sleep_for(stopped);
      for (const pid_t helper : now) {
        const auto before = cpu_time_of(helper);
        kill(helper, SIGCONT);
        for (int i = 0; i < 2000 && !done_ && cpu_time_of(helper) - before < 2ms; ++i)
          std::this_thread::sleep_for(1ms);
      }
    }
  }

  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Only a helper whose CPU time stands still for the whole backstop is given
// up on: one that gets a sliver of the processor now and then, for far
// longer than the backstop on the clock, is waited for, and its CPU time,
// small, is all its budget counts.
TEST(StarvedHelper, IsWaitedForAndItsExpressionRuns) {
  OneLayer world;
  fxhost::ExpressionEngine engine({}, ExpressionLimits().budget(1000ms).silence(3000ms));
  ASSERT_TRUE(evaluate(engine, "1", world).ok);  // a helper to starve
  fxhost::ExpressionResult result;
  {
    const StarvedHelpers starving(1000ms);
    // Some 8 s on the clock, most of them stopped.
    result = evaluate(engine,
                      "var end = Date.now() + 8000; var n = 0;"
                      "while (Date.now() < end) n++; thisLayer.width",
                      world);
  }
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (fxhost::Values{100}));
}

// A helper stopped from outside does no work at all: it is given up on and
// the expression runs in a new one.
TEST(StoppedHelper, IsReplacedAndTheExpressionRuns) {
  OneLayer world;
  fxhost::ExpressionEngine engine({}, ExpressionLimits().budget(200ms).silence(1000ms));
  ASSERT_TRUE(evaluate(engine, "1", world).ok);
  const std::set<pid_t> started = expression_helpers();
  ASSERT_EQ(started.size(), 1u);
  const pid_t stopped = *started.begin();
  ASSERT_EQ(kill(stopped, SIGSTOP), 0);
  // The thread that takes the signal stops the others: until it has run,
  // they may still answer.
  ASSERT_TRUE(stopped_whole(stopped));
  const fxhost::ExpressionResult result = evaluate(engine, "thisLayer.width", world);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (fxhost::Values{100}));
  EXPECT_EQ(expression_helpers().count(stopped), 0u) << "the stopped helper was left behind";
}

// A helper that cannot run, or dies at its work, is tried once more; then
// it is given up on, said the same way for every later evaluation, which
// starts no helper.
struct BrokenHelper {
  std::string name;
  // The helper's script (after "#!/bin/sh" and a line that counts its
  // starts); empty for a program that is not there.
  std::string script;
  mode_t mode;
  ExpressionLimits limits;
  std::string failure;  // PROGRAM stands for the helper's path
  // How many times it starts: twice, or at most twice for one killed at a
  // limit before it may have counted itself.
  bool counts_itself;
};

class ABrokenHelper : public ::testing::TestWithParam<BrokenHelper> {};

TEST_P(ABrokenHelper, IsTriedOnceMoreThenGivenUpOn) {
  const BrokenHelper& c = GetParam();
  const std::string folder = new_folder("expression_helper_");
  const std::string program = folder + "/fxhost-expressions";
  const std::string starts = folder + "/starts";
  if (!c.script.empty()) {
    std::ofstream(program) << "#!/bin/sh\necho started >> " << starts << "\n" << c.script << "\n";
    ASSERT_EQ(chmod(program.c_str(), c.mode), 0);
  }
  std::string failure = c.failure;
  if (const auto at = failure.find("PROGRAM"); at != std::string::npos)
    failure.replace(at, 7, program);

  OneLayer world;
  fxhost::ExpressionEngine engine(program, c.limits);
  for (int i = 0; i < 3; ++i) {
    try {
      const fxhost::ExpressionResult result = evaluate(engine, "thisLayer.width", world);
      ADD_FAILURE() << "evaluation " << i << " gave " << (result.ok ? "a value" : result.error);
    } catch (const fxhost::ExpressionHelperError& e) {
      EXPECT_EQ(std::string(e.what()), failure) << "evaluation " << i;
    }
  }
  std::ifstream in(starts);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  if (c.script.empty() || c.mode == 0644)
    EXPECT_EQ(lines, 0u);
  else if (c.counts_itself)
    EXPECT_EQ(lines, 2u);
  else
    EXPECT_LE(lines, 2u);
}

// Ready is its kind, then a body of no bytes.
const std::string kSaysReady = "printf '\\001\\000\\000\\000\\000\\000\\000\\000\\000' >&0\n";
// Waits for the host to ask for an evaluation.
const std::string kAsked = "head -c 1 >/dev/null <&0\n";
// Cannot work, and why: its kind, the body's length (8 + 17), the text's
// length (17), then the text.
const std::string kCannotWork =
    "printf '\\006\\031\\000\\000\\000\\000\\000\\000\\000"
    "\\021\\000\\000\\000\\000\\000\\000\\000ran out of memory' >&0\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ABrokenHelper,
    ::testing::Values(
        BrokenHelper{"not_there",
                     "",
                     0755,
                     {},
                     "the expression helper PROGRAM did not start: no such file or directory",
                     true},
        BrokenHelper{"not_executable",
                     "exit 0",
                     0644,
                     {},
                     "the expression helper PROGRAM did not start: permission denied",
                     true},
        BrokenHelper{"ends_at_once",
                     "exit 3",
                     0755,
                     {},
                     "the expression helper PROGRAM did not start: it exited with status 3",
                     true},
        BrokenHelper{"closes_its_connection_at_once",
                     "exec 0<&-\nexec sleep 600",
                     0755,
                     {},
                     "the expression helper PROGRAM did not start: it closed its connection",
                     true},
        BrokenHelper{"says_what_is_no_message_at_once",
                     "printf 'garbage!' >&0\nexec sleep 600",
                     0755,
                     {},
                     "the expression helper PROGRAM did not start: it sent what is no message",
                     true},
        BrokenHelper{"never_says_it_is_ready", "exec sleep 600", 0755,
                     ExpressionLimits().start(300ms),
                     "the expression helper PROGRAM did not start: it did no work for 0.3 s "
                     "(stopped or blocked)",
                     false},
        // Silent for longer than the budget: no single wait, only the whole
        // silence tells it from a helper at work.
        BrokenHelper{"ready_then_silent", kSaysReady + "exec sleep 600", 0755,
                     ExpressionLimits().budget(200ms).silence(1000ms),
                     "the expression helper did no work for 1 s (stopped or blocked)", true},
        BrokenHelper{"killed_at_its_work",
                     kSaysReady + kAsked + "kill -9 $$",
                     0755,
                     {},
                     "the expression helper ended by signal 9",
                     true},
        BrokenHelper{"crashes_at_its_work",
                     kSaysReady + kAsked + "ulimit -c 0\nkill -SEGV $$",
                     0755,
                     {},
                     "the expression helper ended by signal 11",
                     true},
        BrokenHelper{"ends_at_its_work",
                     kSaysReady + kAsked + "exit 3",
                     0755,
                     {},
                     "the expression helper exited with status 3",
                     true},
        BrokenHelper{"closes_its_connection_at_its_work",
                     kSaysReady + kAsked + "exec 0<&-\nexec sleep 600",
                     0755,
                     {},
                     "the expression helper closed its connection",
                     true},
        BrokenHelper{"says_what_is_no_message_at_its_work",
                     kSaysReady + kAsked + "printf 'garbage!' >&0\nexec sleep 600",
                     0755,
                     {},
                     "the expression helper sent what is no message",
                     true},
        BrokenHelper{"cannot_work_at_once",
                     kCannotWork + "exec sleep 600",
                     0755,
                     {},
                     "the expression helper PROGRAM did not start: it ran out of memory",
                     true},
        BrokenHelper{"cannot_work_at_its_work",
                     kSaysReady + kAsked + kCannotWork + "exec sleep 600",
                     0755,
                     {},
                     "the expression helper ran out of memory",
                     true}),
    CaseName());

// Waits until `path` exists, for a minute at most, or until `done`.
bool appears(const std::string& path, const std::atomic<bool>& done = false) {
  const auto given_up = std::chrono::steady_clock::now() + 60s;
  struct stat entry;
  while (stat(path.c_str(), &entry) != 0) {
    if (done || std::chrono::steady_clock::now() >= given_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A thread that lets a fake helper end: it writes `released` once `ready`
// appears, after `after`, or at once when the test ends first, and is
// joined on every path out of the test, so that what the test did not
// expect fails the test, not the test program.
class Releaser {
 public:
  Releaser(std::string ready, std::chrono::milliseconds after, std::string released)
      : released_(std::move(released)), thread_([this, ready = std::move(ready), after] {
          if (appears(ready, done_)) sleep_unless_done(after);
          write_file(released_, "");
        }) {}
  ~Releaser() {
    done_ = true;
    thread_.join();
  }
  Releaser(const Releaser&) = delete;
  Releaser& operator=(const Releaser&) = delete;

 private:
  void sleep_unless_done(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (!done_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  }

  std::atomic<bool> done_{false};
  std::string released_;
  std::thread thread_;
};

// A helper that closed its connection and is still at work is waited for
// until it ends, however long its work takes: the clock decides only for a
// blocked helper. This one works until the test lets it end, seconds after
// it closed, far past the time after which a blocked helper is given up on.
TEST(AHelperAtWorkAfterItClosed, IsWaitedForUntilItEnds) {
  const std::string folder = new_folder("expression_helper_closing_");
  const std::string program = folder + "/fxhost-expressions";
  const std::string closed = folder + "/closed", released = folder + "/released";
  std::ofstream(program) << "#!/bin/sh\n"
                         << kSaysReady << kAsked << "exec 0<&-\n: > " << closed << "\n"
                         << "while [ ! -e " << released << " ]; do :; done\nexit 3\n";
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  // Three times as long as a blocked helper is given.
  const Releaser releaser(closed, 3s, released);
  OneLayer world;
  fxhost::ExpressionEngine engine(program, ExpressionLimits().silence(120000ms));
  try {
    evaluate(engine, "thisLayer.width", world);
    ADD_FAILURE() << "the helper gave a result";
  } catch (const fxhost::ExpressionHelperError& e) {
    EXPECT_EQ(std::string(e.what()), "the expression helper exited with status 3");
  }
}

// A message as a shell's printf writes it: its kind, the length of its
// body, then the body.
std::string printf_message(const fxhost::Message& message) {
  const std::uint64_t length = message.body.size();
  std::string bytes(1, char(message.kind));
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes.append(message.body.begin(), message.body.end());
  std::ostringstream text;
  text << "printf '";
  for (const unsigned char c : bytes)
    text << '\\' << std::oct << std::setw(3) << std::setfill('0') << int(c);
  text << "' >&0\n";
  return text.str();
}

// A message of the host read whole: its kind, then its body's length.
const std::string kReadsAMessage =
    "n=$(head -c 9 | od -An -j1 -tu8 | tr -d ' ')\nhead -c \"$n\" >/dev/null\n";
// Takes the composition the host sends before its first evaluation.
const std::string kTakesTheComposition = kReadsAMessage + kSaysReady;

// Works until it has spent `time` of CPU time of its own, as the system
// counts it in clock ticks.
std::string spends(std::chrono::milliseconds time) {
  const long ticks = (long(time.count()) * sysconf(_SC_CLK_TCK) + 999) / 1000 + 1;
  return "ticks() { read -r s < /proc/$$/stat; set -- ${s##*) }; t=$((${12} + ${13})); }\n"
         "ticks; end=$((t + " +
         std::to_string(ticks) + "))\nwhile ticks; [ $t -lt $end ]; do :; done\n";
}

// The script of a fake helper at `program`, in bash.
void write_helper(const std::string& program, const std::string& script) {
  write_file(program, "#!/bin/bash\n" + script);
  if (chmod(program.c_str(), 0755) != 0) throw std::runtime_error(program + ": cannot be made");
}

fxhost::ExpressionResult one() {
  fxhost::ExpressionResult result;
  result.ok = true;
  result.value = {1};
  return result;
}

// Answers a transform once the one helper there is has spent `spent` of
// CPU time since it asked.
class AnswersOnceTheHelperSpent : public OneLayer {
 public:
  explicit AnswersOnceTheHelperSpent(std::chrono::nanoseconds spent) : spent_(spent) {}
  fxhost::Values transform_value(std::size_t layer, fxhost::TransformName which,
                                 double frame) override {
    const std::set<pid_t> helpers = expression_helpers();
    if (helpers.size() != 1) {
      ADD_FAILURE() << helpers.size() << " helpers";
    } else {
      const pid_t helper = *helpers.begin();
      const auto start = cpu_time_of(helper);
      const auto given_up = std::chrono::steady_clock::now() + 60s;
      while (cpu_time_of(helper) - start < spent_) {
        if (std::chrono::steady_clock::now() >= given_up) {
          ADD_FAILURE() << "the helper did not work while it waited";
          break;
        }
        std::this_thread::sleep_for(1ms);
      }
    }
    return OneLayer::transform_value(layer, which, frame);
  }

 private:
  std::chrono::nanoseconds spent_;
};

constexpr std::chrono::milliseconds kBudget{200};
const std::string kPastTheBudget = "ran past its budget of 0.2 s of CPU time";

// Every CPU second of a run counts toward its budget, also what the helper
// spends while the host answers one of its reads. This helper asks for a
// transform, then works until the answer comes, which the world gives only
// once the helper has spent twice its budget; then it gives a result at
// once.
TEST(ExpressionBudget, CountsWhatTheHelperSpendsWhileTheHostAnswers) {
  const std::string folder = new_folder("expression_helper_busy_");
  const std::string program = folder + "/fxhost-expressions";
  write_helper(program, kSaysReady + kTakesTheComposition + kReadsAMessage +
                            printf_message(fxhost::encode(fxhost::TransformQuery{0, 0, 0})) +
                            "until read -t 0; do :; done\n" + kReadsAMessage +
                            printf_message(fxhost::encode(one())) + "exec sleep 600\n");
  AnswersOnceTheHelperSpent world(2 * kBudget);
  fxhost::ExpressionEngine engine(program, ExpressionLimits().budget(kBudget));
  const fxhost::ExpressionResult result = evaluate(engine, "transform.position[0]", world);
  EXPECT_FALSE(result.ok) << "gave " << (result.value.empty() ? 0 : result.value[0]);
  EXPECT_EQ(result.error, kPastTheBudget);
}

// Answers a transform once `written` appears.
class AnswersOnceWritten : public OneLayer {
 public:
  explicit AnswersOnceWritten(std::string written) : written_(std::move(written)) {}
  fxhost::Values transform_value(std::size_t layer, fxhost::TransformName which,
                                 double frame) override {
    if (!appears(written_)) ADD_FAILURE() << "the helper wrote no result";
    return OneLayer::transform_value(layer, which, frame);
  }

 private:
  std::string written_;
};

// A result that comes after the run's budget was spent comes too late, even
// when it is there at the host's first look after that. This helper asks
// for a transform, spends twice its budget, then writes its result before
// the answer; the world answers only once the result is written.
TEST(ExpressionBudget, AResultWrittenAfterItWasSpentIsTooLate) {
  const std::string folder = new_folder("expression_helper_late_");
  const std::string program = folder + "/fxhost-expressions";
  const std::string written = folder + "/written";
  write_helper(program, kSaysReady + kTakesTheComposition + kReadsAMessage +
                            printf_message(fxhost::encode(fxhost::TransformQuery{0, 0, 0})) +
                            spends(2 * kBudget) + printf_message(fxhost::encode(one())) + ": > " +
                            written + "\nexec sleep 600\n");
  AnswersOnceWritten world(written);
  fxhost::ExpressionEngine engine(program, ExpressionLimits().budget(kBudget));
  const fxhost::ExpressionResult result = evaluate(engine, "transform.position[0]", world);
  EXPECT_FALSE(result.ok) << "gave " << (result.value.empty() ? 0 : result.value[0]);
  EXPECT_EQ(result.error, kPastTheBudget);
}

// What the helper spends taking the composition is no run's: this helper
// spends twice the budget on it before it says it took it, then gives its
// result at once.
TEST(ExpressionBudget, CountsNothingTheHelperSpendsTakingTheComposition) {
  const std::string folder = new_folder("expression_helper_facts_");
  const std::string program = folder + "/fxhost-expressions";
  write_helper(program, kSaysReady + kReadsAMessage + spends(2 * kBudget) + kSaysReady +
                            kReadsAMessage + printf_message(fxhost::encode(one())) +
                            "exec sleep 600\n");
  OneLayer world;
  fxhost::ExpressionEngine engine(program, ExpressionLimits().budget(kBudget));
  const fxhost::ExpressionResult result = evaluate(engine, "thisLayer.width", world);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (fxhost::Values{1}));
}

// A host of its own, in a child process, evaluating "1" once with `program`
// as its helper: it writes what it got into `outcome` and ends. Killed and
// reaped should the test end first.
class HostProcess {
 public:
  HostProcess(const std::string& program, const std::string& outcome) : pid_(fork()) {
    if (pid_ != 0) return;
    std::string got;
    try {
      OneLayer world;
      fxhost::ExpressionEngine engine(program, ExpressionLimits().budget(kBudget));
      const fxhost::ExpressionResult result = evaluate(engine, "1", world);
      got = result.ok ? std::to_string(result.value.at(0)) : result.error;
    } catch (const std::exception& e) {
      got = e.what();
    }
    std::ofstream(outcome) << got;
    _exit(0);
  }
  ~HostProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for it to end, for a minute at most; false when it did not.
  bool ended() {
    const auto given_up = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < given_up) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

 private:
  pid_t pid_;
};

#if defined(__x86_64__)
// Holds the test's child `pid` stopped in its wait for the helper, the wait
// interrupted, not over: let go, it waits again and finds at once what came
// meanwhile. (Stopped by a signal, it might have been on its way out of a
// wait that had found nothing.) Traced, so that its registers say where it
// stopped.
class HeldInItsWait {
 public:
  explicit HeldInItsWait(pid_t pid) : pid_(pid) {
    if (ptrace(PTRACE_SEIZE, pid_, nullptr, nullptr) != 0) return;
    traced_ = true;
    const auto given_up = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < given_up) {
      if (ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) return;
      int status = 0;
      if (waitpid(pid_, &status, __WALL) != pid_ || !WIFSTOPPED(status)) return;
      user_regs_struct regs{};
      if (ptrace(PTRACE_GETREGS, pid_, nullptr, &regs) != 0) return;
      if (regs.orig_rax == SYS_poll && long(regs.rax) == -kRestartBlock) {
        held_ = true;
        return;
      }
      if (ptrace(PTRACE_CONT, pid_, nullptr, nullptr) != 0) return;
      std::this_thread::sleep_for(1ms);
    }
  }
  ~HeldInItsWait() {
    if (traced_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  }
  HeldInItsWait(const HeldInItsWait&) = delete;
  HeldInItsWait& operator=(const HeldInItsWait&) = delete;

  bool traced() const { return traced_; }
  bool held() const { return held_; }

 private:
  // What an interrupted wait with a time limit returns, to be restarted
  // (ERESTART_RESTARTBLOCK, the kernel's own).
  static constexpr long kRestartBlock = 516;
  pid_t pid_;
  bool traced_ = false;
  bool held_ = false;
};

// A helper that starts is taken once it says it is ready, even after it
// has spent more than the budget: the budget is a run's, and a starting
// helper fails only when it spends it without a word. The test fixes the
// order: the host, in a process of its own, is held stopped in its wait
// while the helper spends twice the budget and then says it is ready; let
// go, the host finds both at its first look.
TEST(AStartingHelper, IsTakenWhenItSaysItIsReadyAfterSpendingTheBudget) {
  const std::string folder = new_folder("expression_helper_slow_start_");
  const std::string program = folder + "/fxhost-expressions";
  const std::string started = folder + "/started", go = folder + "/go", said = folder + "/said";
  const std::string outcome = folder + "/outcome";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  // Started again, it says so: the first was refused. Its number is put in
  // place whole, so that the test never reads the file half written.
  write_helper(program, "if [ -e " + started + " ]; then\n" +
                            printf_message(fxhost::cannot_work("was started again")) +
                            "exit 1\nfi\necho $$ > " + started + ".part\nmv " + started + ".part " +
                            started + "\nread -r _ < " + go + "\n" + spends(2 * kBudget) +
                            kSaysReady + ": > " + said + "\n" + kTakesTheComposition +
                            kReadsAMessage + printf_message(fxhost::encode(one())) +
                            "exec sleep 600\n");
  // The helper's group, killed on every path out of the test, should it end
  // before the host stops the helper: a helper left waiting for `go` would
  // hold the test's output open for good.
  struct Group {
    const std::string& started;
    ~Group() {
      pid_t leader = 0;
      std::ifstream(started) >> leader;
      if (leader > 0) kill(-leader, SIGKILL);
    }
  } group{started};
  HostProcess host(program, outcome);
  ASSERT_GT(host.pid(), 0);
  ASSERT_TRUE(appears(started));
  pid_t helper = 0;
  std::ifstream(started) >> helper;
  ASSERT_GT(helper, 0);
  {
    const HeldInItsWait held(host.pid());
    if (!held.traced()) GTEST_SKIP() << "this system lets no test trace its child";
    ASSERT_TRUE(held.held());
    write_file(go, "go\n");
    ASSERT_TRUE(appears(said));
  }
  ASSERT_TRUE(host.ended());
  std::ifstream in(outcome);
  std::string got;
  std::getline(in, got);
  EXPECT_EQ(got, std::to_string(1.0));
}
#endif

// A run that fails for its memory fails alone: the helper it ran in is
// still at work, and answers the next evaluation.
struct OutOfMemory {
  std::string name;
  std::string text;
};

class ARunOutOfMemory : public ::testing::TestWithParam<OutOfMemory> {};

TEST_P(ARunOutOfMemory, LeavesItsHelperServing) {
  OneLayer world;
  // So large that only its memory can end it.
  fxhost::ExpressionEngine engine({}, ExpressionLimits().budget(120000ms));
  ASSERT_TRUE(evaluate(engine, "1", world).ok);
  const std::set<pid_t> helpers = expression_helpers();
  ASSERT_EQ(helpers.size(), 1u);
  const fxhost::ExpressionResult failed = evaluate(engine, GetParam().text, world);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "Error: alloc failed");
  const fxhost::ExpressionResult next = evaluate(engine, "thisLayer.width", world);
  ASSERT_TRUE(next.ok) << next.error;
  EXPECT_EQ(next.value, (fxhost::Values{100}));
  EXPECT_EQ(expression_helpers(), helpers);
  EXPECT_EQ(engine.helpers_started(), 1u);
  EXPECT_EQ(engine.helper_failures(), 0u) << engine.last_helper_failure();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ARunOutOfMemory,
    ::testing::Values(
        // Refused, it throws the engine's error.
        OutOfMemory{"refused", "var s = 'x'; for (;;) s = s + s;"},
        // Refused again and again, each error kept, until the engine has
        // no memory left even to make its error.
        OutOfMemory{"refused_until_it_cannot_say_so",
                    "var held = []; for (;;) { try { held.push(new ArrayBuffer(1 << 10)); }"
                    "  catch (e) { try { held.push(e); } catch (f) {} } }"}),
    CaseName());

// Whether the process `pid` has ended: it is not there, or is only waiting
// to be reaped, or the number is another program's now.
bool ended(pid_t pid, const std::string& program) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream stat(proc + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // pid (name) state ...
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return true;
  const char state = line[name_end + 2];
  if (state == 'Z' || state == 'X') return true;
  std::ifstream cmdline(proc + "/cmdline");
  std::string first;
  std::getline(cmdline, first, '\0');
  return first != program;
}

// What a helper starts goes with it: a child it left asleep is gone once
// the host has stopped the helper.
TEST(AHelpersChild, GoesWhenTheHostStopsTheHelper) {
  const std::string folder = new_folder("expression_helper_child_");
  const std::string program = folder + "/fxhost-expressions";
  const std::string children = folder + "/children";
  std::ofstream(program) << "#!/bin/sh\nsleep 600 </dev/null >/dev/null 2>&1 &\necho $! >> "
                         << children << "\n"
                         << kSaysReady << kAsked << "printf 'garbage!' >&0\nexec sleep 600\n";
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  {
    OneLayer world;
    fxhost::ExpressionEngine engine(program);
    EXPECT_THROW(evaluate(engine, "thisLayer.width", world), fxhost::ExpressionHelperError);
  }
  std::ifstream in(children);
  std::vector<pid_t> started;
  for (pid_t pid; in >> pid;) started.push_back(pid);
  ASSERT_EQ(started.size(), 2u) << "a child for each start";
  // Killed at once; reaped by whoever adopted it, which may take a moment
  // on a busy machine.
  const auto given_up = std::chrono::steady_clock::now() + 30s;
  for (const pid_t child : started) {
    while (!ended(child, "sleep") && std::chrono::steady_clock::now() < given_up)
      std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(child, "sleep")) << "child " << child << " outlived its helper";
    if (!ended(child, "sleep")) kill(child, SIGKILL);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory the system refuses within the expressions' limit (the helper's
// address space limited to a little more than it takes to start) is the
// helper's failure: the expression is not to blame, and once more in a new
// helper it fails the same way. (A sanitizer cannot start in so little.)
TEST(HelperWithoutMemory, IsTheHelpersFailureNotTheExpressions) {
  const std::string folder = new_folder("expression_helper_limited_");
  // The helper as it is, then in an address space of 8 MiB more than that
  // one took.
  OneLayer world;
  std::uint64_t started = 0;
  {
    fxhost::ExpressionEngine engine(helper_in_address_space(folder, "unlimited", 0));
    ASSERT_TRUE(evaluate(engine, "1", world).ok);
    const std::set<pid_t> helpers = expression_helpers();
    ASSERT_EQ(helpers.size(), 1u);
    started = address_space_of(*helpers.begin());
  }
  ASSERT_GT(started, 0u);
  fxhost::ExpressionEngine engine(
      helper_in_address_space(folder, "limited", started + (std::uint64_t(8) << 20)));
  // A little fits; what does not is refused by the system, not the limit.
  const fxhost::ExpressionResult little =
      evaluate(engine, "new ArrayBuffer(1 << 20).byteLength", world);
  ASSERT_TRUE(little.ok) << little.error;
  try {
    const fxhost::ExpressionResult result =
        evaluate(engine, "new ArrayBuffer(24 << 20).byteLength", world);
    ADD_FAILURE() << "gave " << (result.ok ? "a value" : result.error);
  } catch (const fxhost::ExpressionHelperError& e) {
    EXPECT_EQ(std::string(e.what()), "the expression helper ran out of memory");
  }
}
#endif

}  // namespace
