#pragma once
// What the host and its expression helper say to each other over a stream
// socket. A message is its kind, the length of its body, then the body:
// numbers as the machine holds them (both ends are one build on one
// machine), texts and lists with their length first.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/composition/expression_world.h"

namespace fxhost {

enum class MessageKind : std::uint8_t {
  kReady = 1,       // helper: started, or took the composition; waiting for work
  kEvaluate,        // host: an expression to evaluate (EvaluationRequest)
  kTransform,       // helper: a transform value the expression reads (TransformQuery)
  kTransformValue,  // host: that value, or why there is none (TransformAnswer)
  kResult,          // helper: the expression's result (ExpressionResult)
  kCannotWork,      // helper: why it cannot go on (a text); it ends after
  kComposition,     // host: what the expressions from now on read (CompositionFacts)
};

struct Message {
  MessageKind kind = MessageKind::kReady;
  std::vector<std::uint8_t> body;
};

struct LayerFacts {
  std::string name;
  A_long width = 0, height = 0;
};

// The composition as an expression reads it, but for the transforms, which
// the helper asks for as it needs them. The helper keeps the last it was
// sent, so that what each evaluation sends does not grow with the
// composition; it takes them before any evaluation's budget starts, so that
// their size costs no expression its budget.
struct CompositionFacts {
  A_long width = 0, height = 0;
  double pixel_aspect = 1, fps = 1, duration = 0;
  std::vector<LayerFacts> layers;
};

struct EvaluationRequest {
  std::string text;
  std::uint64_t layer = 0;
  double frame = 0;
  Values own_value;
};

struct TransformQuery {
  std::uint64_t layer = 0;
  std::uint64_t which = 0;  // a TransformName
  double frame = 0;
};

struct TransformAnswer {
  bool ok = false;
  Values value;
  std::string error;  // when not ok
  // Not ok because the host does not know the value yet: the run ends.
  bool not_known_yet = false;
};

Message encode(const CompositionFacts& facts);
Message encode(const EvaluationRequest& request);
Message encode(const TransformQuery& query);
Message encode(const TransformAnswer& answer);
Message encode(const ExpressionResult& result);
Message cannot_work(const std::string& why);
// Each throws std::runtime_error for a body that does not hold its kind.
CompositionFacts decode_composition(const Message& message);
EvaluationRequest decode_request(const Message& message);
TransformQuery decode_query(const Message& message);
TransformAnswer decode_answer(const Message& message);
ExpressionResult decode_result(const Message& message);
std::string decode_cannot_work(const Message& message);

// Writes the whole message; false when the other end is gone.
bool send_message(int socket, const Message& message);

enum class Received { kMessage, kClosed, kLate, kNoMessage };
// Reads one whole message, waiting no later than `deadline` when one is
// given; kClosed when the other end is gone, kNoMessage when what it sent
// is no message (of no kind, or longer than any).
Received receive_message(int socket, Message& message,
                         std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace fxhost
