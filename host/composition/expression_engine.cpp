#include "host/composition/expression_engine.h"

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

// An evaluation this one read ended the helper this one ran in.
struct HelperLost {};

// The evaluation `levels` reads above the one under way holds the memory
// that one could not get: it is out of memory.
struct MemoryHeldAbove {
  std::uint64_t levels;
};

std::string seconds_text(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(time).count());
  return text;
}

// A helper that closed its end is most often ending: how long it may take
// to be gone before the host stops it, as one that lives on without it.
constexpr milliseconds kHelperEndWait{1000};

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
  for (std::size_t i = 0; i < world.layer_count(); ++i)
    facts.layers.push_back({world.layer_name(i), world.layer_width(i), world.layer_height(i)});
  return facts;
}

// Said of the expression that holds so much of the expressions' memory
// that one it reads cannot get what it needs.
constexpr const char kOutOfMemory[] = "out of memory: it left none for the expressions it reads";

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
  clockid_t clock;
  if (clock_getcpuclockid(pid, &clock) == 0) helper_clock_ = clock;
  Message ready;
  Spent spent;
  receive(ready, spent, Waiting::kToStart);
  if (ready.kind != MessageKind::kReady)
    throw HelperFailed("the expression helper " + program_ +
                       " did not start: it spoke out of turn");
}

void ExpressionEngine::stop() {
  if (helper_ <= 0) return;
  // The group while its leader is not yet reaped, so that its number cannot
  // be another's.
  kill(-helper_, SIGKILL);
  int status = 0;
  while (waitpid(helper_, &status, 0) < 0 && errno == EINTR) {
  }
  close(socket_);
  helper_ = -1;
  socket_ = -1;
  helper_clock_.reset();
  ++helpers_stopped_;
}

std::string ExpressionEngine::closed() {
  const auto given_up = Clock::now() + kHelperEndWait;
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
    if ((seen < 0 && errno != EINTR) || Clock::now() >= given_up) break;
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

void ExpressionEngine::receive(Message& message, Spent& spent, Waiting waiting) {
  const bool starting = waiting == Waiting::kToStart;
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
  for (;;) {
    const auto cpu_before = helper_cpu();
    const auto before = Clock::now();
    // The helper's CPU time grows no faster than the clock: no sooner than
    // its budget's rest can it be spent.
    const nanoseconds left = std::min(nanoseconds(limits_.budget()) - spent.cpu,
                                      nanoseconds(silence) - (before - working));
    const auto wait =
        std::clamp(std::chrono::ceil<milliseconds>(left), milliseconds(5), milliseconds(silence));
    pollfd readable{socket_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(wait.count()));
    const int poll_error = ready < 0 ? errno : 0;
    const auto cpu_after = helper_cpu();
    const auto after = Clock::now();
    if (cpu_before && cpu_after) {
      spent.cpu += *cpu_after - *cpu_before;
      if (*cpu_after > *cpu_before) working = after;
    } else {
      // Should the helper's clock be unreadable, the clock on the wall
      // counts: an endless expression must end all the same, and a helper
      // that answers nothing for so long is given up on.
      spent.cpu += after - before;
    }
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
    if (spent.cpu >= limits_.budget()) {
      if (starting)
        throw helper_failed("spent " + seconds_text(limits_.budget()) +
                            " of CPU time without saying it was ready");
      throw Failed(budget_text(limits_.budget()));
    }
  }
}

ExpressionResult ExpressionEngine::evaluate(const std::string& text, ExpressionWorld& world,
                                            std::size_t layer, double frame,
                                            const Values& own_value) {
  if (given_up_) throw ExpressionHelperError(*given_up_);
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(depth_);
  for (int failures_running = 0;;) {
    ExpressionResult result;
    try {
      result = run(text, world, layer, frame, own_value);
    } catch (const HelperLost&) {
      // What it read has failed and is switched off, or ran again in a new
      // helper: it runs again from the start.
      world.evaluation_restarts();
      continue;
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
      continue;
    } catch (const MemoryHeldAbove& held) {
      // From an evaluation this one read, counted from there.
      if (held.levels > 1) throw MemoryHeldAbove{held.levels - 1};
      stop();  // it is in the middle of this evaluation
      return failure(kOutOfMemory);
    } catch (...) {
      stop();  // it waits for an answer it will not get
      throw;
    }
    // The helper is in the middle of the evaluation that holds the memory;
    // this one is not at fault and is not failed.
    if (result.memory_held_above > 0) throw MemoryHeldAbove{result.memory_held_above};
    return result;
  }
}

ExpressionResult ExpressionEngine::run(const std::string& text, ExpressionWorld& world,
                                       std::size_t layer, double frame, const Values& own_value) {
  if (given_up_) throw ExpressionHelperError(*given_up_);
  if (helper_ <= 0) start();
  const std::uint64_t stopped = helpers_stopped_;
  ++evaluations_sent_;
  if (!send_message(socket_,
                    encode(EvaluationRequest{text, layer, frame, own_value, facts_of(world)})))
    throw HelperFailed("the expression helper " + closed());
  Spent spent;
  for (Message message;;) {
    receive(message, spent, Waiting::kToAnswer);
    if (message.kind == MessageKind::kResult) {
      ExpressionResult result = decoded([&] { return decode_result(message); });
      if (result.ends_helper) stop();
      return result;
    }
    if (message.kind != MessageKind::kTransform)
      throw HelperFailed("the expression helper sent a message out of turn");
    const Message reply = answer(world, message);
    if (helpers_stopped_ != stopped) throw HelperLost{};
    if (!send_message(socket_, reply)) throw HelperFailed("the expression helper " + closed());
  }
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
    } catch (const ExpressionError& e) {
      answer.error = e.what();
    }
  }
  return encode(answer);
}

}  // namespace fxhost
