#include "host/composition/expression_engine.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "expression_helper_path.h"
#include "host/core/system_error_text.h"
#include "host/expressions/expression_messages.h"

extern char** environ;

namespace fxhost {

namespace {

// Starting the helper is slow only on a loaded machine or under a
// sanitizer; it does not count against an expression's deadline.
constexpr std::chrono::seconds kStartLimit{30};

// The helper is gone (killed at the deadline, or it stopped by itself): every
// evaluation under way fails, for this reason.
class Abandoned : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string deadline_text() {
  char text[64];
  std::snprintf(text, sizeof text, "ran past its deadline of %g s",
                std::chrono::duration<double>(kExpressionDeadline).count());
  return text;
}

template <typename Decode>
auto decoded(Decode decode) {
  try {
    return decode();
  } catch (const std::exception& e) {
    throw Abandoned(std::string("the expression helper sent ") + e.what());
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

ExpressionEngine::~ExpressionEngine() {
  // An idle helper ends when its input does.
  if (socket_ >= 0) close(socket_);
  if (helper_ > 0) waitpid(helper_, nullptr, 0);
}

void ExpressionEngine::start() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw Abandoned("no socket for the expression helper: " + system_error_text(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  // It has nothing to say on the host's output; its standard error stays for
  // what a sanitizer or the engine's last words say.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(kExpressionHelper), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, kExpressionHelper, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    throw Abandoned(std::string("the expression helper ") + kExpressionHelper +
                    " did not start: " + system_error_text(error));
  }
  helper_ = pid;
  socket_ = ends[0];
  Message ready;
  if (receive_message(socket_, ready, std::chrono::steady_clock::now() + kStartLimit) !=
          Received::kMessage ||
      ready.kind != MessageKind::kReady)
    throw Abandoned("the expression helper did not start (" + stop() + ")");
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
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

ExpressionResult ExpressionEngine::evaluate(const std::string& text, ExpressionWorld& world,
                                            std::size_t layer, double frame,
                                            const Values& own_value) {
  const bool outermost = depth_ == 0;
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(depth_);
  try {
    if (helper_ <= 0) start();
    if (outermost) deadline_ = std::chrono::steady_clock::now() + kExpressionDeadline;
    if (!send_message(socket_,
                      encode(EvaluationRequest{text, layer, frame, own_value, facts_of(world)})))
      throw Abandoned("the expression helper stopped (" + stop() + ")");
    for (Message message;;) {
      const Received received = receive_message(socket_, message, deadline_);
      if (received == Received::kLate) throw Abandoned(deadline_text());
      if (received == Received::kClosed)
        throw Abandoned("the expression helper stopped (" + stop() + ")");
      if (message.kind == MessageKind::kResult)
        return decoded([&] { return decode_result(message); });
      if (message.kind != MessageKind::kTransform)
        throw Abandoned("the expression helper sent a message out of turn");
      answer(world, message);
    }
  } catch (const Abandoned& e) {
    stop();
    if (!outermost) throw;
    ExpressionResult failed;
    failed.error = e.what();
    return failed;
  } catch (...) {
    stop();  // it waits for an answer it will not get
    throw;
  }
}

void ExpressionEngine::answer(ExpressionWorld& world, const Message& message) {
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
  if (!send_message(socket_, encode(answer)))
    throw Abandoned("the expression helper stopped (" + stop() + ")");
}

}  // namespace fxhost
