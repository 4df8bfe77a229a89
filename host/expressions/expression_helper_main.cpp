// fxhost-expressions: the expression helper. It evaluates the expressions
// the host sends on its standard input, a socket, one at a time (and those
// they read on the way); the host kills it when one runs past its deadline,
// which nothing inside the engine could stop.
#include "host/expressions/expression_messages.h"
#include "host/expressions/remote_world.h"

int main() {
  using namespace fxhost;
  const int host = 0;
  if (!send_message(host, Message{MessageKind::kReady, {}})) return 1;
  for (Message message; receive_message(host, message, std::nullopt) == Received::kMessage;) {
    if (message.kind != MessageKind::kEvaluate) return 1;
    serve_evaluation(host, message);
  }
  return 0;
}
