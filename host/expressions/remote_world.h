#pragma once
// The composition as the expression helper sees it: the facts the host sent
// last, and each transform asked of the host as the expression reads it.
// The host answers each read with a value it knows, or with an error; it
// never evaluates another expression while this one waits.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/expressions/expression_messages.h"

namespace fxhost {

// The composition the host sent last, its layers found by name.
class KnownComposition {
 public:
  void replace(CompositionFacts facts);
  const CompositionFacts& facts() const { return facts_; }
  std::optional<std::size_t> find(const std::string& name) const;

 private:
  CompositionFacts facts_;
  // Views of the names in facts_: a long name is held once.
  std::unordered_map<std::string_view, std::size_t> first_named_;
};

class RemoteWorld : public ExpressionWorld {
 public:
  RemoteWorld(int socket, const KnownComposition& known) : socket_(socket), known_(known) {}

  A_long comp_width() const override { return facts().width; }
  A_long comp_height() const override { return facts().height; }
  double comp_pixel_aspect() const override { return facts().pixel_aspect; }
  double comp_fps() const override { return facts().fps; }
  double comp_duration() const override { return facts().duration; }
  std::size_t layer_count() const override { return facts().layers.size(); }
  std::string layer_name(std::size_t layer) const override { return facts().layers.at(layer).name; }
  A_long layer_width(std::size_t layer) const override { return facts().layers.at(layer).width; }
  A_long layer_height(std::size_t layer) const override { return facts().layers.at(layer).height; }
  std::optional<std::size_t> find_layer(const std::string& name) const override {
    return known_.find(name);
  }
  Values transform_value(std::size_t layer, TransformName which, double frame) override;

 private:
  const CompositionFacts& facts() const { return known_.facts(); }
  int socket_;
  const KnownComposition& known_;
};

// Evaluates what the host asks, one expression at a time, until its input
// ends; the helper ends here when the host is gone or breaks the protocol,
// and when it cannot work (it says why first).
void serve_host(int socket);

}  // namespace fxhost
