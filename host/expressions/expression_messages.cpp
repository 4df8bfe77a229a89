/*
 * Frames and encodes the messages that pass between the host and its expression helper. Each
 * encode builds a body with a Writer, which appends fixed-size values as their raw bytes, counts
 * as 64-bit numbers, and texts and lists as a count followed by their items. Each decode reads the
 * same fields back in the same order through a Reader, which throws on the wrong kind, on a body
 * cut short, or on bytes left over. send_message puts one kind byte and an 8-byte length before
 * the body. receive_message reads those three parts in turn, and every wait goes through poll
 * against the one optional deadline.
 */
#include "host/expressions/expression_messages.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fxhost {

namespace {

// No message of either end comes near this; a longer one is a broken stream.
constexpr std::uint64_t kLongestBody = std::uint64_t(1) << 30;

// Appends fields to the body of one message; take() moves that message out, so each Writer yields
// one message.
class Writer {
 public:
  explicit Writer(MessageKind kind) { message_.kind = kind; }
  template <typename T>
  void plain(const T& value) {
    // Copies the object's bytes as they are, so T must be trivially copyable and both ends must
    // lay it out alike.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    message_.body.insert(message_.body.end(), bytes, bytes + sizeof value);
  }
  void count(std::uint64_t n) { plain(n); }
  void number(double v) { plain(v); }
  // The count is in bytes: "ab" adds 8 bytes holding 2, then 2 bytes, 10 in all.
  void text(const std::string& s) {
    count(s.size());
    message_.body.insert(message_.body.end(), s.begin(), s.end());
  }
  void values(const Values& v) {
    count(v.size());
    for (double d : v) number(d);
  }
  Message take() { return std::move(message_); }

 private:
  Message message_;
};

// Keeps a reference to the message's body, so the message must outlive the Reader; at_ is the
// offset of the first unread byte.
class Reader {
 public:
  Reader(const Message& message, MessageKind kind) : body_(message.body) {
    if (message.kind != kind) throw std::runtime_error("a message of another kind");
  }
  template <typename T>
  T plain() {
    T value;
    // Uses memcpy because the bytes at at_ need not be aligned for T.
    std::memcpy(&value, take(sizeof value), sizeof value);
    return value;
  }
  std::uint64_t count() { return plain<std::uint64_t>(); }
  double number() { return plain<double>(); }
  std::string text() {
    const std::uint64_t n = count();
    const char* at = reinterpret_cast<const char*>(take(n));
    return std::string(at, at + n);
  }
  Values values() {
    const std::uint64_t n = count();
    // Checks a count from the stream against the bytes left before looping, so a corrupt count
    // fails at once instead of pushing values until memory runs out; with 20 bytes left, at most 2
    // doubles pass.
    if (n > (body_.size() - at_) / sizeof(double)) throw std::runtime_error("a message cut short");
    Values v;
    for (std::uint64_t i = 0; i < n; ++i) v.push_back(number());
    return v;
  }
  // Every decode calls this last, so trailing bytes make the body invalid instead of being
  // ignored.
  void end() const {
    if (at_ != body_.size()) throw std::runtime_error("a message longer than its kind");
  }

 private:
  const std::uint8_t* take(std::uint64_t n) {
    // Subtracts instead of adding n to at_, so a huge n cannot wrap around past the check.
    if (n > body_.size() - at_) throw std::runtime_error("a message cut short");
    const std::uint8_t* at = body_.data() + at_;
    at_ += n;
    return at;
  }
  const std::vector<std::uint8_t>& body_;
  std::size_t at_ = 0;
};

// Waits until `socket` can be read; false when the deadline passed first.
bool wait_readable(int socket, std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline) {
      // The time left is recomputed on each pass, so a poll interrupted by a signal does not
      // restart the full wait. Rounding up turns 0.3 ms into 1 ms; the next pass then finds
      // nothing left and reports the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      timeout = static_cast<int>(left.count());
    }
    pollfd wanted{socket, POLLIN, 0};
    const int ready = poll(&wanted, 1, timeout);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the read that follows tells why
  }
}

// kLate comes only from a passed deadline; kClosed covers both an orderly shutdown and a failed
// recv.
enum class Read { kWhole, kClosed, kLate };

Read read_whole(int socket, void* to, std::size_t size,
                std::optional<std::chrono::steady_clock::time_point> deadline) {
  auto* bytes = static_cast<std::uint8_t*>(to);
  // Loops because recv may return fewer bytes than asked for; a return of 0 means the peer shut
  // down.
  while (size > 0) {
    if (!wait_readable(socket, deadline)) return Read::kLate;
    const ssize_t n = recv(socket, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Read::kClosed;
    bytes += n;
    size -= std::size_t(n);
  }
  return Read::kWhole;
}

}  // namespace

// The order of fields must match decode_composition exactly; sizes and the layer count go as raw
// A_long and 64-bit values.
Message encode(const CompositionFacts& comp) {
  Writer w(MessageKind::kComposition);
  w.plain(comp.width);
  w.plain(comp.height);
  w.number(comp.pixel_aspect);
  w.number(comp.fps);
  w.number(comp.duration);
  w.count(comp.layers.size());
  for (const LayerFacts& layer : comp.layers) {
    w.text(layer.name);
    w.plain(layer.width);
    w.plain(layer.height);
  }
  return w.take();
}

CompositionFacts decode_composition(const Message& message) {
  Reader r(message, MessageKind::kComposition);
  CompositionFacts comp;
  comp.width = r.plain<A_long>();
  comp.height = r.plain<A_long>();
  comp.pixel_aspect = r.number();
  comp.fps = r.number();
  comp.duration = r.number();
  // The layer count comes from the stream; a false count fails in r.text() as cut short once the
  // bytes run out.
  const std::uint64_t layers = r.count();
  for (std::uint64_t i = 0; i < layers; ++i) {
    LayerFacts layer;
    layer.name = r.text();
    layer.width = r.plain<A_long>();
    layer.height = r.plain<A_long>();
    comp.layers.push_back(std::move(layer));
  }
  r.end();
  return comp;
}

Message encode(const EvaluationRequest& request) {
  Writer w(MessageKind::kEvaluate);
  w.text(request.text);
  w.count(request.layer);
  w.number(request.frame);
  w.values(request.own_value);
  return w.take();
}

EvaluationRequest decode_request(const Message& message) {
  Reader r(message, MessageKind::kEvaluate);
  EvaluationRequest request;
  request.text = r.text();
  request.layer = r.count();
  request.frame = r.number();
  request.own_value = r.values();
  r.end();
  return request;
}

Message encode(const TransformQuery& query) {
  Writer w(MessageKind::kTransform);
  w.count(query.layer);
  w.count(query.which);
  w.number(query.frame);
  return w.take();
}

TransformQuery decode_query(const Message& message) {
  Reader r(message, MessageKind::kTransform);
  TransformQuery query;
  query.layer = r.count();
  query.which = r.count();
  query.frame = r.number();
  r.end();
  return query;
}

Message encode(const TransformAnswer& answer) {
  Writer w(MessageKind::kTransformValue);
  // Flags go as full 64-bit counts, and decoding takes any nonzero value as true.
  w.count(answer.ok);
  w.values(answer.value);
  w.text(answer.error);
  w.count(answer.not_known_yet);
  return w.take();
}

TransformAnswer decode_answer(const Message& message) {
  Reader r(message, MessageKind::kTransformValue);
  TransformAnswer answer;
  answer.ok = r.count() != 0;
  answer.value = r.values();
  answer.error = r.text();
  answer.not_known_yet = r.count() != 0;
  r.end();
  return answer;
}

Message encode(const ExpressionResult& result) {
  Writer w(MessageKind::kResult);
  w.count(result.ok);
  w.count(result.is_array);
  w.values(result.value);
  w.text(result.error);
  return w.take();
}

ExpressionResult decode_result(const Message& message) {
  Reader r(message, MessageKind::kResult);
  ExpressionResult result;
  result.ok = r.count() != 0;
  result.is_array = r.count() != 0;
  result.value = r.values();
  result.error = r.text();
  r.end();
  return result;
}

Message cannot_work(const std::string& why) {
  Writer w(MessageKind::kCannotWork);
  w.text(why);
  return w.take();
}

std::string decode_cannot_work(const Message& message) {
  Reader r(message, MessageKind::kCannotWork);
  std::string why = r.text();
  r.end();
  return why;
}

bool send_message(int socket, const Message& message) {
  // The header is 9 bytes: a kReady with an empty body is sent as byte 1 followed by a length of
  // 0.
  std::vector<std::uint8_t> bytes(1 + sizeof(std::uint64_t));
  bytes[0] = static_cast<std::uint8_t>(message.kind);
  const std::uint64_t length = message.body.size();
  std::memcpy(&bytes[1], &length, sizeof length);
  bytes.insert(bytes.end(), message.body.begin(), message.body.end());
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A helper that is gone must not end the host with SIGPIPE.
    const ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A send that writes 0 bytes also counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

Received receive_message(int socket, Message& message,
                         std::optional<std::chrono::steady_clock::time_point> deadline) {
  const auto received = [](Read read) {
    return read == Read::kLate ? Received::kLate : Received::kClosed;
  };
  // The kind on its own first: a byte that is no kind tells at once what
  // is no message, however little follows it.
  std::uint8_t kind;
  // The same deadline bounds all three reads, so it limits the whole message, not each part.
  Read read = read_whole(socket, &kind, sizeof kind, deadline);
  if (read != Read::kWhole) return received(read);
  // Valid kinds are exactly kReady through kComposition, the enum's first and last values; a kind
  // added after kComposition has to move this bound.
  if (kind < std::uint8_t(MessageKind::kReady) || kind > std::uint8_t(MessageKind::kComposition))
    return Received::kNoMessage;
  std::uint64_t length;
  read = read_whole(socket, &length, sizeof length, deadline);
  if (read != Read::kWhole) return received(read);
  // Checked before resize, so a corrupt length never allocates more than 1 GiB.
  if (length > kLongestBody) return Received::kNoMessage;
  // `message` is written only after kind and length pass; if the body read then fails, the message
  // keeps the new kind and a partly filled body.
  message.kind = static_cast<MessageKind>(kind);
  message.body.resize(length);
  read = read_whole(socket, message.body.data(), length, deadline);
  if (read != Read::kWhole) return received(read);
  return Received::kMessage;
}

}  // namespace fxhost
