/*
 * Owns the composition under one recursive mutex and serves the AEGP suites over it. The
 * constructor fills the slot's suite tables, registers them with the broker and builds the item
 * records. A stream's own value comes from its layer property. For a stream with a running
 * expression, settle evaluates the expression in a work list: each run reads through RunReads, and
 * a read of a value not yet known ends the run, pushes the needed stream, and repeats the run once
 * that stream is settled. Results are remembered in caches, which are emptied on any expression or
 * composition change and whenever they fill up. Effect-parameter expressions use the same
 * cache-and-settle path.
 */
#include "host/composition/composition_host.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/aegp/aegp_registry.h"
#include "host/composition/layer_streams.h"
#include "host/composition/layer_to_world.h"
#include "host/composition/value_rules.h"
#include "host/core/cut_text.h"
#include "host/effect/effect_instance.h"
#include "host/host_services.h"

namespace fxhost {

namespace {
// at throws when the value has fewer than three components.
Vec3 vec3(const Values& v) { return {v.at(0), v.at(1), v.at(2)}; }

// A stream that is one component of its property takes a number in that
// property's range.
ValueRule stream_rule(const StreamInfo& info) {
  ValueRule rule = property_rule(info.property);
  // A single-component stream (component >= 0) takes exactly one number, within the property's
  // bounds.
  if (info.component >= 0) rule.fewest = rule.most = 1;
  return rule;
}

// An expression the helper failed to evaluate, its line in the host's log
// naming the stream whose evaluation was under way, which may be one that
// the stream asked for reads.
class NotEvaluated : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Maps each transform name to its layer stream id. The return after the switch covers values
// outside the enumeration.
A_long stream_of_transform(TransformName which) {
  switch (which) {
    case TransformName::kPosition:
      return AEGP_LayerStream_POSITION;
    case TransformName::kAnchorPoint:
      return AEGP_LayerStream_ANCHORPOINT;
    case TransformName::kScale:
      return AEGP_LayerStream_SCALE;
    case TransformName::kRotation:
      return AEGP_LayerStream_ROTATION;
    case TransformName::kXRotation:
      return AEGP_LayerStream_ROTATE_X;
    case TransformName::kYRotation:
      return AEGP_LayerStream_ROTATE_Y;
    case TransformName::kOrientation:
      return AEGP_LayerStream_ORIENTATION;
  }
  return AEGP_LayerStream_POSITION;
}
}  // namespace

// What one run of an expression reads: each transform the host knows at
// that frame, and for the first it does not know yet, the end of the run
// and the stream kept as the one the run needs: the host evaluates that
// stream and runs the expression again.
class CompositionHost::RunReads : public ExpressionWorld {
 public:
  explicit RunReads(CompositionHost& host) : host_(host) {}

  A_long comp_width() const override { return host_.comp_width(); }
  A_long comp_height() const override { return host_.comp_height(); }
  double comp_pixel_aspect() const override { return host_.comp_pixel_aspect(); }
  double comp_fps() const override { return host_.comp_fps(); }
  double comp_duration() const override { return host_.comp_duration(); }
  std::size_t layer_count() const override { return host_.layer_count(); }
  std::string layer_name(std::size_t layer) const override { return host_.layer_name(layer); }
  A_long layer_width(std::size_t layer) const override { return host_.layer_width(layer); }
  A_long layer_height(std::size_t layer) const override { return host_.layer_height(layer); }
  std::uint64_t facts_version() const override { return host_.facts_version_; }

  // Returns the known value or ends the run with ValueNotKnownYet. A layer lacking the stream
  // surfaces as an ExpressionError, not out_of_range.
  Values transform_value(std::size_t layer, TransformName which, double frame) override {
    const A_long stream = stream_of_transform(which);
    std::optional<Values> known;
    try {
      known = host_.known_value(layer, stream, frame);
    } catch (const std::out_of_range& e) {
      throw ExpressionError(e.what());
    }
    if (known) return *known;
    // The run ends at this read: it is the one the run needs.
    if (!needs_) needs_ = StreamKey{layer, stream, frame};
    throw ValueNotKnownYet("the value of " + host_.stream_name(layer, stream) +
                           " is not known yet; the expression runs again once it is");
  }
  // When the helper starts evaluating again, the previous run's need is forgotten.
  void evaluation_restarts() override { needs_.reset(); }

  const std::optional<StreamKey>& needs() const { return needs_; }

 private:
  CompositionHost& host_;
  std::optional<StreamKey> needs_;
};

CompositionHost::CompositionHost(HostServices& host)
    : host_(host), registry_(host.area<AegpRegistry>()), facts_version_(new_facts_version()) {
  const int slot = host.slot();
  fill_pf_interface_suite(slot, suites_);
  fill_layer_suites(slot, suites_);
  fill_stream_suite(slot, suites_);
  fill_item_suites(slot, suites_);
  fill_camera_light_suites(slot, suites_);
  fill_effect_suites(slot, suites_);
  SuiteBroker& broker = host.suites();
  broker.serve(kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1, &suites_.pf_interface);
  broker.serve(kAEGPLayerSuite, kAEGPLayerSuiteVersion5, &suites_.layer5);
  broker.serve(kAEGPLayerSuite, kAEGPLayerSuiteVersion11, &suites_.layer11);
  broker.serve(kAEGPStreamSuite, kAEGPStreamSuiteVersion7, &suites_.stream);
  broker.serve(kAEGPCompSuite, kAEGPCompSuiteVersion11, &suites_.comp);
  broker.serve(kAEGPItemSuite, kAEGPItemSuiteVersion9, &suites_.item);
  broker.serve(kAEGPFootageSuite, kAEGPFootageSuiteVersion5, &suites_.footage);
  broker.serve(kAEGPCameraSuite, kAEGPCameraSuiteVersion2, &suites_.camera);
  broker.serve(kAEGPLightSuite, kAEGPLightSuiteVersion2, &suites_.light);
  broker.serve(kAEGPEffectSuite, kAEGPEffectSuiteVersion3, &suites_.effect);
  broker.serve(kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion2, &suites_.dynamic_stream);
  // After a command, references it left open on its thread are reported and dropped.
  host.add_call_check([this](const std::string& command) { check_references(command); });
  // Builds the item records, so comp_item has a front item from the start.
  rebuild_items();
}

CompositionHost::~CompositionHost() = default;

void CompositionHost::set_composition(Composition composition) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The old composition's cached values, stream references and effect references all point at
  // layers that are about to be replaced, so all of them go.
  forget_expression_values();
  facts_version_ = new_facts_version();
  composition_ = std::move(composition);
  streams_.clear();
  effects_.clear();
  rebuild_items();
}

Composition CompositionHost::composition() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_;
}

void CompositionHost::rebuild_items() {
  // Item 0 is the composition. Each pixel layer other than text and shape adds one item.
  // source_items_ runs parallel to layers, holding null where a layer has none.
  items_.clear();
  source_items_.clear();
  items_.push_back(
      std::make_unique<Item>(Item{AEGP_ItemType_COMP, composition_.width, composition_.height,
                                  composition_.pixel_aspect, false, AEGP_FootageSignature_NONE}));
  for (const Layer& layer : composition_.layers) {
    if (!has_pixels(layer.kind) || layer.kind == LayerKind::kText ||
        layer.kind == LayerKind::kShape) {
      source_items_.push_back(nullptr);
      continue;
    }
    // A precomposition becomes a composition item; any other pixel layer becomes footage, and
    // solids carry the solid signature.
    const bool footage = layer.kind != LayerKind::kPrecomp;
    items_.push_back(
        std::make_unique<Item>(Item{footage ? AEGP_ItemType_FOOTAGE : AEGP_ItemType_COMP,
                                    layer.width, layer.height, layer.pixel_aspect, footage,
                                    layer.kind == LayerKind::kSolid ? AEGP_FootageSignature_SOLID
                                                                    : AEGP_FootageSignature_NONE}));
    source_items_.push_back(reinterpret_cast<AEGP_ItemH>(items_.back().get()));
  }
}

std::map<PF_ParamIndex, Expression> CompositionHost::effect_expressions() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return effect_expressions_;
}

void CompositionHost::set_effect_expression(PF_ParamIndex index, Expression expression) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  forget_expression_values();
  effect_expressions_[index] = std::move(expression);
}

void CompositionHost::forget_expression_values() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  layer_values_.clear();
  effect_values_.clear();
}

std::map<PF_ParamIndex, AEGP_DynStreamFlags> CompositionHost::effect_stream_flags() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return effect_flags_;
}

void CompositionHost::set_effect_stream_flag(PF_ParamIndex index, AEGP_DynStreamFlags flag,
                                             bool set) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AEGP_DynStreamFlags& flags = effect_flags_[index];
  flags = set ? (flags | flag) : (flags & ~flag);
}

bool CompositionHost::effect_stream_shown(PF_ParamIndex index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const ParamRegistry& params = host_.params();
  // Walks from the parameter up through its enclosing groups. A hidden flag on any of them hides
  // it.
  for (std::optional<std::size_t> at = std::size_t(index); at; at = params.group_of(*at)) {
    const auto flags = effect_flags_.find(PF_ParamIndex(*at));
    if (flags != effect_flags_.end() && (flags->second & AEGP_DynStreamFlag_HIDDEN)) return false;
  }
  return true;
}

double CompositionHost::frame_at(const A_Time& time) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A zero scale gives frame 0 instead of dividing by zero.
  if (time.scale == 0) return 0;
  // Seconds times scale over step. Example: at 25 fps, time {50, 25} is 2 seconds, which is frame
  // 50.
  return double(time.value) / time.scale * composition_.time_scale() / composition_.time_step();
}

A_Time CompositionHost::time_of_frame(A_long frame) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Example: at 29.97 fps (scale 2997, step 100), frame 10 is {1000, 2997}.
  return {static_cast<A_long>(frame * composition_.time_step()), composition_.time_scale()};
}

std::string CompositionHost::stream_name(std::size_t layer, A_long stream) const {
  return std::string(find_stream(stream)->name) + " on layer \"" +
         cut_text(composition_.layers.at(layer).name) + "\"";
}

std::string CompositionHost::expression_name(std::size_t layer, A_long stream) const {
  return "expression of " + stream_name(layer, stream);
}

Values CompositionHost::own_value(std::size_t layer_index, A_long stream, double frame) const {
  const Layer& layer = composition_.layers.at(layer_index);
  const StreamInfo* info = find_stream(stream);
  // An unknown stream id, or a property the layer lacks, throws out_of_range naming the layer.
  if (!info || !layer.properties.count(info->property))
    throw std::out_of_range("layer \"" + cut_text(layer.name) + "\" has no stream " +
                            std::to_string(stream));
  // The stream's part of the property's value at the frame, interpolated when the property is
  // keyed.
  return stream_part(*info, layer.properties.at(info->property).at(frame));
}

std::optional<Values> CompositionHost::known_value(std::size_t layer_index, A_long stream,
                                                   double frame) const {
  Values own = own_value(layer_index, stream, frame);
  const Layer& layer = composition_.layers[layer_index];
  const auto expression = layer.expressions.find(stream);
  // Without a running expression the own value is final. With one, only a remembered result
  // counts, and nullopt means it has not been evaluated yet.
  if (expression == layer.expressions.end() || !expression->second.runs()) return own;
  const auto remembered = layer_values_.find({layer_index, stream, frame});
  if (remembered == layer_values_.end()) return std::nullopt;
  return remembered->second;
}

void CompositionHost::make_room_for_values() {
  // At the limit a cache is emptied whole, not trimmed.
  if (layer_values_.size() >= kRememberedExpressionValues) layer_values_.clear();
  if (effect_values_.size() >= kRememberedExpressionValues) effect_values_.clear();
}

Values CompositionHost::stream_value(std::size_t layer_index, A_long stream, double frame,
                                     bool pre_expression) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Pre-expression reads skip expressions and caches entirely.
  if (pre_expression) return own_value(layer_index, stream, frame);
  if (const auto known = known_value(layer_index, stream, frame)) return *known;
  make_room_for_values();
  const StreamKey key{layer_index, stream, frame};
  try {
    settle(key);
  } catch (const NotEvaluated& e) {
    host_.log().failure(e.what());
    // When the expression helper fails, the failure is logged and the own value returned, without
    // being remembered.
    return own_value(layer_index, stream, frame);
  }
  // settle remembers a value for every key it pops, the target included, unless it throws.
  return layer_values_.at(key);
}

void CompositionHost::settle(const StreamKey& target) {
  // The evaluations under way are a list, not calls inside calls: a chain
  // of reads of any length takes no more of the host's stack than one.
  std::vector<StreamKey> work{target};
  // under_way_ maps each key being evaluated to its position in work, which is how a cycle is
  // detected.
  under_way_.emplace(target, 0);
  // Clears under_way_ however settle leaves, a throw included, so the next call starts clean.
  struct Ended {
    std::map<StreamKey, std::size_t>& under_way;
    ~Ended() { under_way.clear(); }
  } ended{under_way_};
  while (!work.empty()) {
    const StreamKey key = work.back();
    const auto [layer, stream, frame] = key;
    const Values own = own_value(layer, stream, frame);
    RunReads reads(*this);
    ExpressionResult result;
    try {
      result = expressions_.evaluate(composition_.layers[layer].expressions.at(stream).text, reads,
                                     layer, frame, own);
    } catch (const ExpressionHelperError& e) {
      throw NotEvaluated(expression_name(layer, stream) + " not evaluated: " + e.what());
    }
    // The run stopped at an unknown read. Either the needed stream is already under way (a cycle),
    // or it is pushed on top. The current key stays below and is run again after it.
    if (const std::optional<StreamKey>& needed = reads.needs()) {
      // Asked for again while its evaluation is under way: a cycle.
      if (const auto at = under_way_.find(*needed); at != under_way_.end()) {
        // Example: A reads B and B reads A. Work is [A, B]; B's run needs A, at position 0, so
        // both are switched off to their own values and work empties.
        switch_off_cycle(work, at->second);
        continue;
      }
      under_way_.emplace(*needed, work.size());
      work.push_back(*needed);
      continue;
    }
    // A result breaking the stream's value rule is marked failed and replaced by the own value,
    // with the message logged once.
    check_result(result, stream_rule(*find_stream(stream)), own);
    if (!result.ok)
      host_.log().message_once(expression_name(layer, stream) + " switched off: " + result.error);
    layer_values_[key] = result.ok ? result.value : own;
    under_way_.erase(key);
    work.pop_back();
  }
}

void CompositionHost::switch_off_cycle(std::vector<StreamKey>& work, std::size_t from) {
  // In the order of their texts, which no order of reading or of layers
  // changes.
  std::vector<std::string> lines;
  // Every entry from the needed stream up to the top of work is part of the cycle.
  for (std::size_t i = from; i < work.size(); ++i) {
    const auto [layer, stream, frame] = work[i];
    layer_values_[work[i]] = own_value(layer, stream, frame);
    lines.push_back(expression_name(layer, stream) + " switched off: it depends on its own value");
    under_way_.erase(work[i]);
  }
  work.resize(from);
  // Sorted so the log lines come out the same whatever order the streams were read in.
  std::sort(lines.begin(), lines.end());
  for (std::string& line : lines) host_.log().message_once(std::move(line));
}

Matrix4 CompositionHost::layer_to_world(std::size_t layer_index, double frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Layer& layer = composition_.layers.at(layer_index);
  LayerTransform t;
  // Anchor and scale are read only when the layer has those properties; otherwise the
  // LayerTransform defaults stay.
  if (layer.properties.count(Property::kAnchor))
    t.anchor = vec3(stream_value(layer_index, AEGP_LayerStream_ANCHORPOINT, frame));
  t.position = vec3(stream_value(layer_index, AEGP_LayerStream_POSITION, frame));
  if (layer.properties.count(Property::kScale))
    t.scale = vec3(stream_value(layer_index, AEGP_LayerStream_SCALE, frame));
  t.orientation = vec3(stream_value(layer_index, AEGP_LayerStream_ORIENTATION, frame));
  t.rotation = {stream_value(layer_index, AEGP_LayerStream_ROTATE_X, frame)[0],
                stream_value(layer_index, AEGP_LayerStream_ROTATE_Y, frame)[0],
                stream_value(layer_index, AEGP_LayerStream_ROTATION, frame)[0]};
  // The point of interest is read straight from its property, with no expression applied.
  if (aims(layer))
    t.point_of_interest = vec3(layer.properties.at(Property::kPointOfInterest).at(frame));
  return fxhost::layer_to_world(t);
}

std::optional<std::size_t> CompositionHost::effect_layer() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An effect_layer index past the layers means there is no effect layer.
  if (composition_.effect_layer >= composition_.layers.size()) return std::nullopt;
  return composition_.effect_layer;
}

LayerKind CompositionHost::layer_kind(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.layers.at(layer).kind;
}

bool CompositionHost::layer_video(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.layers.at(layer).video;
}

bool CompositionHost::layer_has_stream(std::size_t layer, A_long stream) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const StreamInfo* info = find_stream(stream);
  return info && composition_.layers.at(layer).properties.count(info->property) != 0;
}

void CompositionHost::attach_instance(const EffectInstance* instance) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  instance_ = instance;
}

Layer CompositionHost::layer(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.layers.at(layer);
}

std::optional<std::size_t> CompositionHost::active_camera() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (std::size_t i = 0; i < composition_.layers.size(); ++i)
    if (composition_.layers[i].kind == LayerKind::kCamera && composition_.layers[i].video) return i;
  return std::nullopt;
}

std::optional<Values> CompositionHost::effect_expression_value(PF_ParamIndex index, double frame,
                                                               const Values& own_value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = effect_expressions_.find(index);
  if (found == effect_expressions_.end() || !found->second.runs()) return std::nullopt;
  // The own value is part of the key, so different parameter values are remembered apart.
  const auto key = std::make_tuple(index, frame, own_value);
  if (const auto remembered = effect_values_.find(key); remembered != effect_values_.end())
    return remembered->second;
  make_room_for_values();
  const std::string text = found->second.text;
  // Named as the scene names it.
  const std::string named = "expression of effect parameter " +
                            std::to_string(host_.params().at(std::size_t(index)).def().uu.id);
  ExpressionResult result;
  try {
    // Each run that stops on an unknown read settles that stream, then runs again. The loop ends
    // at the first run that reads only known values.
    for (;;) {
      RunReads reads(*this);
      result = expressions_.evaluate(text, reads, composition_.effect_layer, frame, own_value);
      if (!reads.needs()) break;
      settle(*reads.needs());
    }
  } catch (const ExpressionHelperError& e) {
    host_.log().failure(named + " not evaluated: " + e.what());
    return std::nullopt;
  } catch (const NotEvaluated& e) {
    host_.log().failure(e.what());
    return std::nullopt;
  }
  const std::size_t count = own_value.size();
  // The result must have exactly as many components as the parameter's value, with no bound on
  // their range.
  check_result(result, ValueRule{count, count, -HUGE_VAL, HUGE_VAL}, own_value);
  std::optional<Values> value;
  if (result.ok)
    value = result.value;
  else
    host_.log().message_once(named + " switched off: " + result.error);
  // A failed result is remembered too, as nullopt, so the switched-off expression is not run again
  // until the caches are emptied.
  effect_values_.emplace(key, value);
  return value;
}

A_long CompositionHost::comp_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.width;
}
A_long CompositionHost::comp_height() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.height;
}
double CompositionHost::comp_pixel_aspect() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return double(composition_.pixel_aspect.num) / composition_.pixel_aspect.den;
}
double CompositionHost::comp_fps() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.fps;
}
double CompositionHost::comp_duration() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The composition's length in seconds, for example 50 frames at 25 fps gives 2.
  return composition_.frames / composition_.fps;
}
std::size_t CompositionHost::layer_count() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.layers.size();
}
std::string CompositionHost::layer_name(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return composition_.layers.at(layer).name;
}
A_long CompositionHost::layer_width(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Layer& l = composition_.layers.at(layer);
  // Cameras and lights report the composition's size, as in the effect's in-data.
  return has_pixels(l.kind) ? l.width : composition_.width;
}
A_long CompositionHost::layer_height(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Layer& l = composition_.layers.at(layer);
  return has_pixels(l.kind) ? l.height : composition_.height;
}

}  // namespace fxhost
