// fxhost-expressions: the expression helper. It evaluates the expressions
// the host sends on its standard input, a socket, one at a time (and those
// they read on the way); the host kills it when one runs past its budget,
// which nothing inside the engine could stop.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "host/expressions/duktape_evaluation.h"
#include "host/expressions/expression_messages.h"
#include "host/expressions/remote_world.h"

namespace {

std::atomic<bool> evaluating{false};

// An expression that never ends must not outlive a host that went before it
// could kill the helper (killed itself, say): while one runs, the helper
// ends with its host. An idle helper ends by itself when its input does.
void end_with_the_host(int host) {
  pollfd gone{host, POLLRDHUP, 0};
  while (poll(&gone, 1, -1) < 0 && errno == EINTR) {
  }
  if (evaluating) _exit(1);
}

}  // namespace

int main() {
  using namespace fxhost;
  const int host = 0;
  std::thread(end_with_the_host, host).detach();
  on_out_of_memory_end([](const ExpressionResult& result) { send_message(0, encode(result)); });
  if (!send_message(host, Message{MessageKind::kReady, {}})) return 1;
  for (Message message; receive_message(host, message, std::nullopt) == Received::kMessage;) {
    if (message.kind != MessageKind::kEvaluate) return 1;
    evaluating = true;
    serve_evaluation(host, message);
    evaluating = false;
  }
  return 0;
}
