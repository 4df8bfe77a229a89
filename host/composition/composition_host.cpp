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
Vec3 vec3(const Values& v) { return {v.at(0), v.at(1), v.at(2)}; }

std::string deep_reads_text() {
  return "expressions read one another more than " + std::to_string(kDeepestExpressionReads) +
         " deep";
}

// A stream that is one component of its property takes a number in that
// property's range.
ValueRule stream_rule(const StreamInfo& info) {
  ValueRule rule = property_rule(info.property);
  if (info.component >= 0) rule.fewest = rule.most = 1;
  return rule;
}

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

CompositionHost::CompositionHost(HostServices& host)
    : host_(host), registry_(host.area<AegpRegistry>()) {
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
  host.add_call_check([this](const std::string& command) { check_references(command); });
  rebuild_items();
}

CompositionHost::~CompositionHost() = default;

void CompositionHost::set_composition(Composition composition) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  forget_expression_values();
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
  for (std::optional<std::size_t> at = std::size_t(index); at; at = params.group_of(*at)) {
    const auto flags = effect_flags_.find(PF_ParamIndex(*at));
    if (flags != effect_flags_.end() && (flags->second & AEGP_DynStreamFlag_HIDDEN)) return false;
  }
  return true;
}

double CompositionHost::frame_at(const A_Time& time) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (time.scale == 0) return 0;
  return double(time.value) / time.scale * composition_.time_scale() / composition_.time_step();
}

A_Time CompositionHost::time_of_frame(A_long frame) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return {static_cast<A_long>(frame * composition_.time_step()), composition_.time_scale()};
}

Values CompositionHost::stream_value(std::size_t layer_index, A_long stream, double frame,
                                     bool pre_expression) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Layer& layer = composition_.layers.at(layer_index);
  const StreamInfo* info = find_stream(stream);
  if (!info || !layer.properties.count(info->property))
    throw std::out_of_range("layer \"" + cut_text(layer.name) + "\" has no stream " +
                            std::to_string(stream));
  const Values own = stream_part(*info, layer.properties.at(info->property).at(frame));
  auto expression = layer.expressions.find(stream);
  if (pre_expression || expression == layer.expressions.end() || !expression->second.runs())
    return own;

  const std::string named =
      "expression of " + std::string(info->name) + " on layer \"" + cut_text(layer.name) + "\"";
  // Read again while it is being evaluated: a cycle, every expression of
  // which is switched off once its evaluation ends, whichever of them was
  // read first.
  const auto entered = std::find_if(under_way_.begin(), under_way_.end(), [&](const UnderWay& u) {
    return u.layer == layer_index && u.stream == stream;
  });
  if (entered != under_way_.end()) {
    for (auto member = entered; member != under_way_.end(); ++member) member->in_cycle = true;
    throw ExpressionError("the " + named + " depends on its own value");
  }
  const int depth = int(under_way_.size()) + 1;
  if (depth > kDeepestExpressionReads) {
    under_way_.back().limited = true;
    throw ExpressionError(deep_reads_text());
  }
  const auto key = std::make_tuple(layer_index, stream, frame);
  if (const auto found = layer_values_.find(key); found != layer_values_.end()) {
    const Remembered& remembered = found->second;
    if (remembered.whole && depth + remembered.whole->second - 1 <= kDeepestExpressionReads) {
      note_read(remembered.whole->second, false);
      return remembered.whole->first;
    }
    if (const auto at = remembered.limited.find(depth); at != remembered.limited.end()) {
      note_read(0, true);
      return at->second;
    }
  }

  const std::string text = expression->second.text;
  under_way_.push_back({layer_index, stream});
  std::optional<ExpressionResult> result;
  try {
    result = evaluate(named, text, layer_index, frame, own);
  } catch (...) {
    under_way_.pop_back();
    throw;
  }
  // Off the path of reads: what follows tells the one reading it.
  const UnderWay done = under_way_.back();
  under_way_.pop_back();
  if (!result) return own;
  check_result(*result, stream_rule(*info), own);
  if (done.in_cycle) {
    switch_off(layer_index, stream, named, "it depends on its own value");
    return own;
  }
  if (!done.limited && !result->ok) {
    switch_off(layer_index, stream, named, result->error);
    return own;
  }
  if (layer_values_.size() >= kRememberedExpressionValues) layer_values_.clear();
  Remembered& remembered = layer_values_[key];
  if (!done.limited) {
    remembered.whole = std::make_pair(result->value, done.height);
    note_read(done.height, false);
    return result->value;
  }
  // Not its own failure: read less deep, it may work.
  if (!result->ok)
    host_.log().message_once(named +
                             " failed where it was read too deep (its own value serves "
                             "there): " +
                             result->error);
  const Values value = result->ok ? result->value : own;
  remembered.limited[depth] = value;
  note_read(0, true);
  return value;
}

void CompositionHost::switch_off(std::size_t layer, A_long stream, const std::string& named,
                                 const std::string& reason) {
  // What read it read its value: they are evaluated again.
  forget_expression_values();
  composition_.layers.at(layer).expressions[stream].failed = true;
  host_.log().message(named + " switched off: " + reason);
}

void CompositionHost::note_read(int height, bool limited) {
  if (under_way_.empty()) return;  // the effect's own expression
  UnderWay& reader = under_way_.back();
  reader.height = std::max(reader.height, 1 + height);
  reader.limited = reader.limited || limited;
}

void CompositionHost::evaluation_restarts() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // What it read in the helper that was lost is read again; a cycle it was
  // found in stays one.
  if (under_way_.empty()) return;
  under_way_.back().height = 1;
  under_way_.back().limited = false;
}

std::optional<ExpressionResult> CompositionHost::evaluate(const std::string& named,
                                                          const std::string& text,
                                                          std::size_t layer, double frame,
                                                          const Values& own) {
  try {
    return expressions_.evaluate(text, *this, layer, frame, own);
  } catch (const ExpressionHelperError& e) {
    // The expression reading this one cannot be evaluated either; the
    // outermost names itself.
    if (expressions_.depth() > 0) throw;
    host_.log().failure(named + " not evaluated: " + e.what());
    return std::nullopt;
  }
}

Matrix4 CompositionHost::layer_to_world(std::size_t layer_index, double frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Layer& layer = composition_.layers.at(layer_index);
  LayerTransform t;
  if (layer.properties.count(Property::kAnchor))
    t.anchor = vec3(stream_value(layer_index, AEGP_LayerStream_ANCHORPOINT, frame));
  t.position = vec3(stream_value(layer_index, AEGP_LayerStream_POSITION, frame));
  if (layer.properties.count(Property::kScale))
    t.scale = vec3(stream_value(layer_index, AEGP_LayerStream_SCALE, frame));
  t.orientation = vec3(stream_value(layer_index, AEGP_LayerStream_ORIENTATION, frame));
  t.rotation = {stream_value(layer_index, AEGP_LayerStream_ROTATE_X, frame)[0],
                stream_value(layer_index, AEGP_LayerStream_ROTATE_Y, frame)[0],
                stream_value(layer_index, AEGP_LayerStream_ROTATION, frame)[0]};
  if (aims(layer))
    t.point_of_interest = vec3(layer.properties.at(Property::kPointOfInterest).at(frame));
  return fxhost::layer_to_world(t);
}

std::optional<std::size_t> CompositionHost::effect_layer() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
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
  const auto remembered = effect_values_.find({index, frame, own_value});
  if (remembered != effect_values_.end()) return remembered->second;
  const std::string text = found->second.text;
  // Named as the scene names it.
  const std::string named = "expression of effect parameter " +
                            std::to_string(host_.params().at(std::size_t(index)).def().uu.id);
  std::optional<ExpressionResult> result =
      evaluate(named, text, composition_.effect_layer, frame, own_value);
  if (!result) return std::nullopt;
  const std::size_t count = own_value.size();
  check_result(*result, ValueRule{count, count, -HUGE_VAL, HUGE_VAL}, own_value);
  if (!result->ok) {
    effect_expressions_[index].failed = true;
    host_.log().message(named + " switched off: " + result->error);
    return std::nullopt;
  }
  if (effect_values_.size() >= kRememberedExpressionValues) effect_values_.clear();
  effect_values_.emplace(std::make_tuple(index, frame, own_value), result->value);
  return result->value;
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
  return has_pixels(l.kind) ? l.width : composition_.width;
}
A_long CompositionHost::layer_height(std::size_t layer) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Layer& l = composition_.layers.at(layer);
  return has_pixels(l.kind) ? l.height : composition_.height;
}

Values CompositionHost::transform_value(std::size_t layer, TransformName which, double frame) {
  try {
    return stream_value(layer, stream_of_transform(which), frame);
  } catch (const std::out_of_range& e) {
    throw ExpressionError(e.what());
  }
}

}  // namespace fxhost
