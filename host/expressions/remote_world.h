#pragma once
// The composition as the expression helper sees it: the facts the host sent
// with the expression, and each transform asked of the host as the
// expression reads it. While it waits for a transform, the host may ask for
// the expression of that transform first, which is evaluated then and there.
#include <string>

#include "host/expressions/expression_messages.h"

namespace fxhost {

class RemoteWorld : public ExpressionWorld {
 public:
  RemoteWorld(int socket, const CompositionFacts& facts) : socket_(socket), facts_(facts) {}

  A_long comp_width() const override { return facts_.width; }
  A_long comp_height() const override { return facts_.height; }
  double comp_pixel_aspect() const override { return facts_.pixel_aspect; }
  double comp_fps() const override { return facts_.fps; }
  double comp_duration() const override { return facts_.duration; }
  std::size_t layer_count() const override { return facts_.layers.size(); }
  std::string layer_name(std::size_t layer) const override { return facts_.layers.at(layer).name; }
  A_long layer_width(std::size_t layer) const override { return facts_.layers.at(layer).width; }
  A_long layer_height(std::size_t layer) const override { return facts_.layers.at(layer).height; }
  Values transform_value(std::size_t layer, TransformName which, double frame) override;

 private:
  int socket_;
  const CompositionFacts& facts_;
};

// Evaluates the request in `message` and sends its result; the helper ends
// here when the host is gone.
void serve_evaluation(int socket, const Message& message);

}  // namespace fxhost
