#include "host/expressions/remote_world.h"

#include <unistd.h>

#include "host/expressions/duktape_evaluation.h"
#include "host/expressions/evaluation_thread.h"

namespace fxhost {

namespace {
// The host is gone, or no longer speaks the protocol: nobody waits for the
// expression, which may well never end by itself.
[[noreturn]] void host_gone() { _exit(1); }
}  // namespace

Values RemoteWorld::transform_value(std::size_t layer, TransformName which, double frame) {
  if (!send_message(socket_, encode(TransformQuery{layer, std::uint64_t(which), frame})))
    host_gone();
  for (Message message;;) {
    if (receive_message(socket_, message, std::nullopt) != Received::kMessage) host_gone();
    if (message.kind == MessageKind::kEvaluate) {
      serve_evaluation(socket_, message);
      continue;
    }
    TransformAnswer answer;
    try {
      answer = decode_answer(message);
    } catch (const std::exception&) {
      host_gone();
    }
    if (!answer.ok) throw ExpressionError(answer.error);
    return std::move(answer.value);
  }
}

void serve_evaluation(int socket, const Message& message) {
  EvaluationRequest request;
  try {
    request = decode_request(message);
  } catch (const std::exception&) {
    host_gone();
  }
  ExpressionResult result;
  if (request.layer >= request.composition.layers.size()) {
    result.error = "no layer " + std::to_string(request.layer + 1);
  } else if (const auto refused = run_on_own_thread([&] {
               RemoteWorld world(socket, request.composition);
               result = evaluate_in_duktape(request.text, world, request.layer, request.frame,
                                            request.own_value);
             })) {
    result.error = "the expression helper could not make a thread to evaluate it: " + *refused;
  }
  if (!send_message(socket, encode(result))) host_gone();
}

}  // namespace fxhost
