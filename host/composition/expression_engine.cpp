#include "host/composition/expression_engine.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "host/composition/expression_helper_program.h"
#include "host/core/system_error_text.h"
#include "host/expressions/expression_messages.h"

extern char** environ;

namespace fxhost {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

// The expression failed the evaluation under way (its budget); the helper
// is stopped.
class Failed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The helper failed the evaluation under way; it is stopped.
class HelperFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string seconds_text(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(time).count());
  return text;
}

// A helper that closed its end and is neither ending nor at work for this
// long lives on without it. The clock decides only for a helper that is
// blocked: one that is ending or at work, however slowly a busy machine
// lets it, is waited for.
constexpr milliseconds kHelperEndWait{1000};

// The kernel's mark on a thread that has begun to exit (linux/sched.h).
constexpr unsigned long kExiting = 0x4;

// Whether a thread of `pid` is ending, or runs or waits only for a
// processor: the process is not blocked.
bool ending_or_at_work(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return false;
  bool busy = false;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid pgrp session tty tpgid flags ...; the name may
    // hold anything, the last parenthesis ends it.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) continue;
    std::istringstream fields(line.substr(name_end + 1));
    char state = 0;
    long skipped = 0;
    unsigned long flags = 0;
    fields >> state >> skipped >> skipped >> skipped >> skipped >> skipped >> flags;
    if (state == 'R' || (fields && (flags & kExiting))) busy = true;
  }
  closedir(dir);
  return busy;
}

template <typename Decode>
auto decoded(Decode decode) {
  try {
    return decode();
  } catch (const std::exception& e) {
    throw HelperFailed(std::string("the expression helper sent ") + e.what());
  }
}

CompositionFacts facts_of(const ExpressionWorld& world) {
  CompositionFacts facts{world.comp_width(), world.comp_height(),   world.comp_pixel_aspect(),
                         world.comp_fps(),   world.comp_duration(), {}};
  facts.layers.reserve(world.layer_count());
  for (std::size_t i = 0; i < world.layer_count(); ++i)
    facts.layers.push_back({world.layer_name(i), world.layer_width(i), world.layer_height(i)});
  return facts;
}

ExpressionResult failure(const std::string& why) {
  ExpressionResult result;
  result.error = why;
  return result;
}

}  // namespace

std::string budget_text(milliseconds budget) {
  return "ran past its budget of " + seconds_text(budget) + " of CPU time";
}

ExpressionEngine::ExpressionEngine(std::string program, ExpressionLimits limits)
    : program_(program.empty() ? expression_helper_program() : std::move(program)),
      limits_(limits) {}

ExpressionEngine::~ExpressionEngine() {
  // Killed, not asked: an idle helper has nothing to lose, and one stopped
  // from outside would never read that its input ended.
  stop();
}

void ExpressionEngine::start() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw HelperFailed("no socket for the expression helper: " + system_error_text(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  // It has nothing to say on the host's output; its standard error stays for
  // what a sanitizer or the engine's last words say.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // A group of its own, which the host stops whole: what the helper starts
  // goes with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char* argv[] = {program_.data(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    throw HelperFailed("the expression helper " + program_ +
                       " did not start: " + system_error_text(error));
  }
  helper_ = pid;
  socket_ = ends[0];
  ++helpers_started_;
  clockid_t clock;
  if (clock_getcpuclockid(pid, &clock) == 0) helper_clock_ = clock;
  Message ready;
  Spent spent = start_spending();
  receive(ready, spent, Waiting::kToStart);
  if (ready.kind == MessageKind::kCannotWork)
    throw HelperFailed("the expression helper " + program_ + " did not start: it " +
                       decoded([&] { return decode_cannot_work(ready); }));
  if (ready.kind != MessageKind::kReady)
    throw HelperFailed("the expression helper " + program_ +
                       " did not start: it spoke out of turn");
}

void ExpressionEngine::stop() {
  if (helper_ <= 0) return;
  // The group while its leader is not yet reaped, so that its number cannot
  // be another's; the helper alone should it have no group of its own, so
  // that the wait below ends.
  if (kill(-helper_, SIGKILL) != 0) kill(helper_, SIGKILL);
  int status = 0;
  while (waitpid(helper_, &status, 0) < 0 && errno == EINTR) {
  }
  close(socket_);
  helper_ = -1;
  socket_ = -1;
  helper_clock_.reset();
  helper_facts_.reset();
}

std::string ExpressionEngine::closed() {
  const auto closed_at = Clock::now();
  auto blocked_since = closed_at;
  std::string how = "closed its connection";
  for (;;) {
    // Seen, not reaped: stop() reaps it after it stopped its group.
    siginfo_t ended{};
    const int seen = waitid(P_PID, id_t(helper_), &ended, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && ended.si_pid == helper_) {
      if (ended.si_code == CLD_EXITED)
        how = "exited with status " + std::to_string(ended.si_status);
      else
        how = "ended by signal " + std::to_string(ended.si_status);
      break;
    }
    if (seen < 0 && errno != EINTR) break;
    const auto now = Clock::now();
    if (ending_or_at_work(helper_)) blocked_since = now;
    if (now - blocked_since >= kHelperEndWait || now - closed_at >= limits_.silence()) break;
    std::this_thread::sleep_for(milliseconds(2));
  }
  stop();
  return how;
}

std::optional<nanoseconds> ExpressionEngine::helper_cpu() const {
  timespec now;
  if (!helper_clock_ || clock_gettime(*helper_clock_, &now) != 0) return std::nullopt;
  return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

nanoseconds ExpressionEngine::Spent::so_far(const std::optional<nanoseconds>& cpu) const {
  return cpu_at_start && cpu ? *cpu - *cpu_at_start : waited;
}

void ExpressionEngine::receive(Message& message, Spent& spent, Waiting waiting) {
  const bool starting = waiting == Waiting::kToStart;
  // The helper's own work, which no expression pays for, has no budget: only
  // a helper that does no work is given up on.
  const bool budgeted = waiting != Waiting::kToTakeFacts;
  const milliseconds silence = starting ? limits_.start() : limits_.silence();
  // What happened to the helper, as the failure says it.
  const auto helper_failed = [&](const std::string& what) {
    return HelperFailed("the expression helper " +
                        (starting ? program_ + " did not start: it " : std::string()) + what);
  };
  // The last time the helper was seen at work. A helper starved of the
  // processor still gets some of it, and is waited for however slowly it
  // goes; one whose CPU time stands still is stopped or blocked.
  auto working = Clock::now();
  auto cpu_seen = helper_cpu();
  for (;;) {
    const auto before = Clock::now();
    // The helper's CPU time grows no faster than the clock: no sooner than
    // its budget's rest can it be spent.
    const nanoseconds quiet = nanoseconds(silence) - (before - working);
    const nanoseconds left =
        budgeted ? std::min(nanoseconds(limits_.budget()) - spent.so_far(cpu_seen), quiet) : quiet;
    const auto wait =
        std::clamp(std::chrono::ceil<milliseconds>(left), milliseconds(5), milliseconds(silence));
    pollfd readable{socket_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(wait.count()));
    const int poll_error = ready < 0 ? errno : 0;
    const auto cpu = helper_cpu();
    const auto after = Clock::now();
    if (cpu && cpu_seen && *cpu > *cpu_seen) working = after;
    cpu_seen = cpu;
    spent.waited += after - before;
    // Every CPU second since the run began counts, also what the helper
    // did while the host answered its reads: a message that comes after the
    // budget was spent comes too late. A helper that starts only needs to
    // say it is ready before the budget is spent without a word.
    const bool spent_all = budgeted && spent.so_far(cpu) >= limits_.budget();
    if (spent_all && !starting) throw Failed(budget_text(limits_.budget()));
    if (ready > 0) {
      // A message starts: the rest of it follows at once from a helper that
      // is not stopped.
      switch (receive_message(socket_, message, Clock::now() + silence)) {
        case Received::kMessage:
          return;
        case Received::kClosed:
          throw helper_failed(closed());
        case Received::kNoMessage:
          throw helper_failed("sent what is no message");
        case Received::kLate:
          throw helper_failed("fell silent for " + seconds_text(silence) +
                              " in the middle of a message");
      }
    } else if (ready < 0 && poll_error != EINTR) {
      throw helper_failed("cannot be heard: " + system_error_text(poll_error));
    }
    if (after - working >= silence)
      throw helper_failed("did no work for " + seconds_text(silence) + " (stopped or blocked)");
    if (spent_all)
      throw helper_failed("spent " + seconds_text(limits_.budget()) +
                          " of CPU time without saying it was ready");
  }
}

ExpressionResult ExpressionEngine::evaluate(const std::string& text, ExpressionWorld& world,
                                            std::size_t layer, double frame,
                                            const Values& own_value) {
  for (int failures_running = 0;;) {
    try {
      return run(text, world, layer, frame, own_value);
    } catch (const Failed& e) {
      stop();
      return failure(e.what());
    } catch (const HelperFailed& e) {
      stop();
      ++helper_failures_;
      last_helper_failure_ = e.what();
      // Once more in a new helper; twice running is no accident.
      if (++failures_running == 2) {
        given_up_ = e.what();
        throw ExpressionHelperError(e.what());
      }
      world.evaluation_restarts();
    } catch (...) {
      stop();  // it waits for an answer it will not get
      throw;
    }
  }
}

ExpressionResult ExpressionEngine::run(const std::string& text, ExpressionWorld& world,
                                       std::size_t layer, double frame, const Values& own_value) {
  if (given_up_) throw ExpressionHelperError(*given_up_);
  if (helper_ <= 0) start();
  const std::uint64_t version = world.facts_version();
  if (version == 0 || helper_facts_ != version) tell_composition(world, version);
  ++evaluations_sent_;
  Spent spent = start_spending();
  if (!send_message(socket_, encode(EvaluationRequest{text, layer, frame, own_value})))
    throw HelperFailed("the expression helper " + closed());
  for (Message message;;) {
    receive(message, spent, Waiting::kToAnswer);
    switch (message.kind) {
      case MessageKind::kResult:
        return decoded([&] { return decode_result(message); });
      case MessageKind::kTransform:
        if (!send_message(socket_, answer(world, message)))
          throw HelperFailed("the expression helper " + closed());
        break;
      case MessageKind::kCannotWork:
        throw HelperFailed("the expression helper " +
                           decoded([&] { return decode_cannot_work(message); }));
      default:
        throw HelperFailed("the expression helper sent a message out of turn");
    }
  }
}

void ExpressionEngine::tell_composition(const ExpressionWorld& world, std::uint64_t version) {
  if (!send_message(socket_, encode(facts_of(world))))
    throw HelperFailed("the expression helper " + closed());
  Message taken;
  Spent spent = start_spending();
  receive(taken, spent, Waiting::kToTakeFacts);
  if (taken.kind == MessageKind::kCannotWork)
    throw HelperFailed("the expression helper " +
                       decoded([&] { return decode_cannot_work(taken); }));
  if (taken.kind != MessageKind::kReady)
    throw HelperFailed("the expression helper sent a message out of turn");
  helper_facts_ = version;
}

Message ExpressionEngine::answer(ExpressionWorld& world, const Message& message) {
  const TransformQuery query = decoded([&] { return decode_query(message); });
  TransformAnswer answer;
  if (query.layer >= world.layer_count() || query.which >= std::uint64_t(kTransformNames)) {
    answer.error = "no such transform";
  } else {
    try {
      answer.value =
          world.transform_value(query.layer, static_cast<TransformName>(query.which), query.frame);
      answer.ok = true;
    } catch (const ValueNotKnownYet& e) {
      answer.error = e.what();
      answer.not_known_yet = true;
    } catch (const ExpressionError& e) {
      answer.error = e.what();
    }
  }
  return encode(answer);
}

}  // namespace fxhost
