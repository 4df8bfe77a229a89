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

#include "host/composition/expression_helper_program.h"
#include "host/core/system_error_text.h"
#include "host/expressions/expression_messages.h"

extern char** environ;

namespace fxhost {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Clock = std::chrono::steady_clock;

// The evaluation under way fails, for this reason; the helper is stopped.
class Failed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An evaluation this one read ended the helper this one ran in.
struct HelperLost {};

std::string seconds_text(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(time).count());
  return text;
}

template <typename Decode>
auto decoded(Decode decode) {
  try {
    return decode();
  } catch (const std::exception& e) {
    throw Failed(std::string("the expression helper sent ") + e.what());
  }
}

CompositionFacts facts_of(const ExpressionWorld& world) {
  CompositionFacts facts{world.comp_width(), world.comp_height(),   world.comp_pixel_aspect(),
                         world.comp_fps(),   world.comp_duration(), {}};
  for (std::size_t i = 0; i < world.layer_count(); ++i)
    facts.layers.push_back({world.layer_name(i), world.layer_width(i), world.layer_height(i)});
  return facts;
}

}  // namespace

std::string budget_text(milliseconds budget) {
  return "ran past its budget of " + seconds_text(budget) + " of CPU time";
}

ExpressionEngine::ExpressionEngine(std::string program, ExpressionLimits limits)
    : program_(program.empty() ? expression_helper_program() : std::move(program)),
      limits_(limits) {}

ExpressionEngine::~ExpressionEngine() {
  // An idle helper ends when its input does.
  if (socket_ >= 0) close(socket_);
  if (helper_ > 0)
    while (waitpid(helper_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void ExpressionEngine::start() {
  // Said in full by the evaluation that gave up on it; the later ones say less.
  if (given_up_) throw Failed("not evaluated, as the expression helper cannot run");
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw Failed("no socket for the expression helper: " + system_error_text(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  // It has nothing to say on the host's output; its standard error stays for
  // what a sanitizer or the engine's last words say.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {program_.data(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    give_up("the expression helper " + program_ + " did not start: " + system_error_text(error));
  }
  helper_ = pid;
  socket_ = ends[0];
  clockid_t clock;
  if (clock_getcpuclockid(pid, &clock) == 0) helper_clock_ = clock;
  Message ready;
  if (receive_message(socket_, ready, Clock::now() + limits_.start) != Received::kMessage ||
      ready.kind != MessageKind::kReady)
    give_up("the expression helper " + program_ + " did not start (" + stop() + ")");
}

std::string ExpressionEngine::stop() {
  if (helper_ <= 0) return "stopped before";
  kill(helper_, SIGKILL);
  int status = 0;
  while (waitpid(helper_, &status, 0) < 0 && errno == EINTR) {
  }
  close(socket_);
  helper_ = -1;
  socket_ = -1;
  helper_clock_.reset();
  ++helpers_stopped_;
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

std::optional<nanoseconds> ExpressionEngine::helper_cpu() const {
  timespec now;
  if (!helper_clock_ || clock_gettime(*helper_clock_, &now) != 0) return std::nullopt;
  return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

void ExpressionEngine::receive(Message& message, Spent& spent) {
  for (;;) {
    const auto cpu_before = helper_cpu();
    const auto wall_before = Clock::now();
    const nanoseconds left = std::min(nanoseconds(limits_.budget) - spent.cpu,
                                      nanoseconds(limits_.silence) - spent.wall);
    // The helper's CPU time grows no faster than the clock: no sooner than
    // `left` can its budget be spent.
    const auto wait = std::clamp(std::chrono::ceil<milliseconds>(left), milliseconds(5),
                                 milliseconds(limits_.silence));
    pollfd readable{socket_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(wait.count()));
    const int poll_error = ready < 0 ? errno : 0;
    const auto cpu_after = helper_cpu();
    const nanoseconds wall = Clock::now() - wall_before;
    spent.wall += wall;
    // Should the helper's clock be unreadable, the clock on the wall counts:
    // an endless expression must end all the same.
    spent.cpu += cpu_before && cpu_after ? *cpu_after - *cpu_before : wall;
    if (ready > 0) {
      switch (receive_message(socket_, message,
                              Clock::now() + (nanoseconds(limits_.silence) - spent.wall))) {
        case Received::kMessage:
          return;
        case Received::kClosed:
          throw Failed("the expression helper stopped (" + stop() + ")");
        case Received::kLate:
          // Fell silent in the middle of a message.
          give_up_on_silence();
      }
    } else if (ready < 0 && poll_error != EINTR) {
      throw Failed("the expression helper cannot be heard: " + system_error_text(poll_error));
    }
    if (spent.wall >= limits_.silence) give_up_on_silence();
    if (spent.cpu >= limits_.budget) throw Failed(budget_text(limits_.budget));
  }
}

void ExpressionEngine::give_up(const std::string& why) {
  given_up_ = true;
  throw Failed(why);
}

void ExpressionEngine::give_up_on_silence() {
  give_up("the expression helper did not answer for " + seconds_text(limits_.silence));
}

ExpressionResult ExpressionEngine::evaluate(const std::string& text, ExpressionWorld& world,
                                            std::size_t layer, double frame,
                                            const Values& own_value) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(depth_);
  for (;;) {
    try {
      return run(text, world, layer, frame, own_value);
    } catch (const HelperLost&) {
      // What it read has failed and is switched off: it reads differently
      // now, so it runs again from the start.
    } catch (const Failed& e) {
      stop();
      ExpressionResult failed;
      failed.error = e.what();
      return failed;
    } catch (...) {
      stop();  // it waits for an answer it will not get
      throw;
    }
  }
}

ExpressionResult ExpressionEngine::run(const std::string& text, ExpressionWorld& world,
                                       std::size_t layer, double frame, const Values& own_value) {
  if (helper_ <= 0) start();
  const std::uint64_t stopped = helpers_stopped_;
  if (!send_message(socket_,
                    encode(EvaluationRequest{text, layer, frame, own_value, facts_of(world)})))
    throw Failed("the expression helper stopped (" + stop() + ")");
  Spent spent;
  for (Message message;;) {
    receive(message, spent);
    if (message.kind == MessageKind::kResult)
      return decoded([&] { return decode_result(message); });
    if (message.kind != MessageKind::kTransform)
      throw Failed("the expression helper sent a message out of turn");
    const Message reply = answer(world, message);
    if (helpers_stopped_ != stopped) throw HelperLost{};
    if (!send_message(socket_, reply))
      throw Failed("the expression helper stopped (" + stop() + ")");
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
