// fxhost-expressions: the expression helper. It evaluates the expressions
// the host sends on its standard input, a socket, one at a time; the host
// kills it when one runs past its budget, which nothing inside the engine
// could stop.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/expressions/evaluation_thread.h"
#include "host/expressions/expression_messages.h"
#include "host/expressions/remote_world.h"

namespace {

constexpr int kHost = 0;

// An expression that never ends must not outlive a host that went before it
// could kill the helper (killed itself, say): the helper ends with its host.
// An idle helper would end by itself when its input does; one at its work
// would not notice.
void end_with_the_host() {
  pollfd gone{kHost, POLLRDHUP, 0};
  while (poll(&gone, 1, -1) < 0 && errno == EINTR) {
  }
  _exit(1);
}

}  // namespace

int main() {
  using namespace fxhost;
  std::thread(end_with_the_host).detach();
  // One thread, made once, evaluates every expression: its stack holds the
  // engine at all of its own limits (native calls, the compiler, regular
  // expressions, JSON), so that an expression going deeper fails with the
  // engine's RangeError instead of crashing the helper. Without it the
  // helper cannot work, and says so instead of that it is ready.
  const auto refused = run_on_own_thread([] {
    if (!send_message(kHost, Message{MessageKind::kReady, {}})) _exit(1);
    serve_host(kHost);
  });
  if (refused) {
    send_message(kHost, cannot_work("has no thread to evaluate on: " + *refused));
    return 1;
  }
  return 0;
}
