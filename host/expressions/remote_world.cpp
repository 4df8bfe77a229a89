#include "host/expressions/remote_world.h"

#include <unistd.h>

#include <new>

#include "host/expressions/duktape_evaluation.h"

namespace fxhost {

namespace {

// The host is gone, or no longer speaks the protocol: nobody waits for the
// expression, which may well never end by itself.
[[noreturn]] void host_gone() { _exit(1); }

// The helper has no memory for its own work: the host hears why, and the
// failure is the helper's, never the expression's.
[[noreturn]] void cannot_work(int socket, const std::string& why) {
  send_message(socket, fxhost::cannot_work(why));
  _exit(1);
}

// What the host sent, decoded; the helper ends where it is no message of
// that kind (the host broke the protocol). Without memory to decode it, the
// helper cannot work.
template <typename Decode>
auto from_the_host(Decode decode) {
  try {
    return decode();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    host_gone();
  }
}

}  // namespace

void KnownComposition::replace(CompositionFacts facts) {
  first_named_.clear();
  facts_ = std::move(facts);
  for (std::size_t i = 0; i < facts_.layers.size(); ++i)
    first_named_.emplace(facts_.layers[i].name, i);
}

std::optional<std::size_t> KnownComposition::find(const std::string& name) const {
  const auto found = first_named_.find(name);
  if (found == first_named_.end()) return std::nullopt;
  return found->second;
}

Values RemoteWorld::transform_value(std::size_t layer, TransformName which, double frame) {
  if (!send_message(socket_, encode(TransformQuery{layer, std::uint64_t(which), frame})))
    host_gone();
  Message message;
  if (receive_message(socket_, message, std::nullopt) != Received::kMessage) host_gone();
  TransformAnswer answer = from_the_host([&] { return decode_answer(message); });
  if (answer.not_known_yet) throw ValueNotKnownYet(answer.error);
  if (!answer.ok) throw ExpressionError(answer.error);
  return std::move(answer.value);
}

void serve_host(int socket) {
  KnownComposition known;
  bool told = false;  // whether the host has sent a composition yet
  try {
    for (Message message; receive_message(socket, message, std::nullopt) == Received::kMessage;) {
      if (message.kind == MessageKind::kComposition) {
        known.replace(from_the_host([&] { return decode_composition(message); }));
        told = true;
        // Its bytes are let go of now, not while an expression's budget runs.
        message = Message{};
        if (!send_message(socket, Message{MessageKind::kReady, {}})) host_gone();
        continue;
      }
      if (message.kind != MessageKind::kEvaluate || !told) host_gone();
      const EvaluationRequest request = from_the_host([&] { return decode_request(message); });
      ExpressionResult result;
      if (request.layer >= known.facts().layers.size()) {
        result.error = "no layer " + std::to_string(request.layer + 1);
      } else {
        RemoteWorld world(socket, known);
        result = evaluate_in_duktape(request.text, world, request.layer, request.frame,
                                     request.own_value);
      }
      if (!send_message(socket, encode(result))) host_gone();
    }
  } catch (const std::bad_alloc&) {
    cannot_work(socket, "ran out of memory");
  }
}

}  // namespace fxhost
