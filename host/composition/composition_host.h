#pragma once
// The host area that holds the composition around the effect and answers
// the effect's questions about it through the AEGP suites: the effect's
// layer and time, the composition and its layers, their sources, streams
// (after expressions) and placement, cameras and lights, and the effect's
// own streams with their expressions and flags.
//
// The objects the effect is given (layers, items, footage) stay valid while
// the composition does; new references (effects, streams) must be disposed
// by the end of the command that got them, which the host checks after
// every call.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "host/aegp/aegp_registry.h"
#include "host/composition/composition.h"
#include "host/composition/composition_suites.h"
#include "host/composition/expression_engine.h"
#include "host/composition/matrix4.h"

namespace fxhost {

// The most values of expressions the host remembers before it forgets them
// all and starts again.
constexpr std::size_t kRememberedExpressionValues = 1 << 16;

class EffectInstance;
class HostServices;

class CompositionHost {
 public:
  // Serves the composition's suites through the host's broker; the host's
  // AEGP registry must be installed first.
  explicit CompositionHost(HostServices& host);
  ~CompositionHost();
  CompositionHost(const CompositionHost&) = delete;
  CompositionHost& operator=(const CompositionHost&) = delete;

  HostServices& host() { return host_; }

  // Replaces the composition; references the effect still holds become
  // unknown to the host.
  void set_composition(Composition composition);
  Composition composition() const;
  // Reads the composition where it is, under the host's lock, for work that
  // needs a part of it: a copy costs all the composition holds, its layers'
  // names among it, which may be long.
  template <typename Read>
  auto read(Read&& read) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return read(static_cast<const Composition&>(composition_));
  }
  // Changes the composition in place (a user's edit), under the host's lock.
  template <typename Edit>
  void edit(Edit&& edit) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    forget_expression_values();
    facts_version_ = new_facts_version();
    edit(composition_);
  }

  // The effect's own streams, by parameter index.
  std::map<PF_ParamIndex, Expression> effect_expressions() const;
  void set_effect_expression(PF_ParamIndex index, Expression expression);
  // A group's flags are those of its start's index.
  std::map<PF_ParamIndex, AEGP_DynStreamFlags> effect_stream_flags() const;
  void set_effect_stream_flag(PF_ParamIndex index, AEGP_DynStreamFlags flag, bool set);
  // Whether the panel shows the parameter: neither its stream nor that of a
  // group around it is hidden. A group's end shows with its group.
  bool effect_stream_shown(PF_ParamIndex index) const;

  // Values of expressions are remembered until something an expression may
  // read changes (the composition, an expression): each stream's expression
  // is evaluated once at a frame, whoever reads it. An edit through edit()
  // forgets them itself.
  void forget_expression_values();
  // The budget and waits of every expression evaluated from now on.
  void set_expression_limits(ExpressionLimits limits) { expressions_.set_limits(limits); }
  // What the engine counts (the expressions it sent, its helpers'
  // failures), for a run or a test to see what the memo saved and whether
  // every helper lived.
  const ExpressionEngine& expression_engine() const { return expressions_; }

  // The composition's frame at a host time (0 for a time without a scale).
  double frame_at(const A_Time& time) const;
  A_Time time_of_frame(A_long frame) const;
  // A layer stream at a frame, before or after its expression. An
  // expression that fails at a frame (an error, a value the stream does not
  // take, its budget, its memory) is switched off there: the stream's own
  // value answers at that frame, and the host's log says so once, naming
  // the layer, the stream and the reason. So is each expression of a cycle
  // of reads. One that the expression helper failed (it could not run, or
  // was lost) stays on: the failure goes to the host's log as one that
  // fails the command, and the stream's own value answers. What a stream
  // answers depends on the composition and the frame alone, never on what
  // was evaluated before. Throws std::out_of_range for a stream the layer
  // does not have.
  Values stream_value(std::size_t layer, A_long stream, double frame, bool pre_expression = false);
  Matrix4 layer_to_world(std::size_t layer, double frame);
  // The layer the effect is applied to; nothing when the composition has
  // no such layer.
  std::optional<std::size_t> effect_layer() const;
  LayerKind layer_kind(std::size_t layer) const;
  bool layer_video(std::size_t layer) const;
  bool layer_has_stream(std::size_t layer, A_long stream) const;
  // The effect's parameter values, whose keyframes make its streams vary.
  void attach_instance(const EffectInstance* instance);
  // A copy of one layer.
  Layer layer(std::size_t layer) const;
  // The topmost camera whose video is on.
  std::optional<std::size_t> active_camera() const;
  // An effect stream's value after its expression: nothing when it has
  // none that is on, or when it failed (and was switched off, with a message
  // naming the parameter by its disk id, or, failed by the helper, logged
  // as a failure of the command).
  std::optional<Values> effect_expression_value(PF_ParamIndex index, double frame,
                                                const Values& own_value);

  // Objects handed to the effect, and what they stand for. An unknown one
  // is a broken rule, noted with `caller`.
  AEGP_CompH comp_handle();
  AEGP_LayerH layer_handle(std::size_t layer);
  std::optional<std::size_t> layer_of(AEGP_LayerH layer, const char* caller);
  bool is_comp(AEGP_CompH comp, const char* caller);

  struct Item {
    AEGP_ItemType type;
    A_long width, height;
    A_Ratio pixel_aspect;
    bool has_footage;
    AEGP_FootageSignature signature;
  };
  // The composition's own item, and each layer's source item (null when
  // the layer has none).
  AEGP_ItemH comp_item();
  AEGP_ItemH source_item(std::size_t layer);
  const Item* item_of(AEGP_ItemH item, const char* caller);
  AEGP_FootageH footage_of_item(AEGP_ItemH item);
  const Item* item_of_footage(AEGP_FootageH footage, const char* caller);

  struct StreamRef {
    bool effect;  // an effect stream, else a layer stream
    std::size_t layer;
    A_long stream;
    PF_ParamIndex param;
    bool group = false;  // an effect group's own stream, which holds no value
  };
  AEGP_EffectRefH new_effect_ref();
  bool dispose_effect_ref(AEGP_EffectRefH effect);
  bool is_effect_ref(AEGP_EffectRefH effect, const char* caller);
  AEGP_StreamRefH new_stream_ref(const StreamRef& ref);
  bool dispose_stream_ref(AEGP_StreamRefH stream);
  std::optional<StreamRef> stream_of(AEGP_StreamRefH stream, const char* caller);
  // The same for a caller that sets an expression, which a group's stream,
  // holding no value, cannot carry: a broken rule too.
  std::optional<StreamRef> value_stream_of(AEGP_StreamRefH stream, const char* caller);
  // Expressions and flags of a stream the effect holds a reference to.
  void set_stream_expression_state(const StreamRef& ref, bool enabled);
  void set_stream_expression(const StreamRef& ref, const std::string& text);
  void set_stream_flag(const StreamRef& ref, AEGP_DynStreamFlags flag, bool set);
  bool is_time_varying(const StreamRef& ref);

  // Each suite function asks first whether a test made it fail.
  std::optional<A_Err> fault(const char* function);
  // Whether `id` is a plug-in id the host handed out.
  bool check_plugin_id(AEGP_PluginID id, const char* caller);

  // The composition as expressions read it.
  A_long comp_width() const;
  A_long comp_height() const;
  double comp_pixel_aspect() const;
  double comp_fps() const;
  double comp_duration() const;
  std::size_t layer_count() const;
  std::string layer_name(std::size_t layer) const;
  A_long layer_width(std::size_t layer) const;
  A_long layer_height(std::size_t layer) const;

 private:
  void rebuild_items();
  std::string describe(const StreamRef& ref) const;
  // After every command: references the calling thread did not dispose.
  void check_references(const std::string& command);
  // A layer stream at a frame.
  using StreamKey = std::tuple<std::size_t, A_long, double>;
  class RunReads;
  // "position on layer \"Photo\"", and "expression of " that.
  std::string stream_name(std::size_t layer, A_long stream) const;
  std::string expression_name(std::size_t layer, A_long stream) const;
  // A layer stream's value before its expression. Throws std::out_of_range
  // for a stream the layer does not have.
  Values own_value(std::size_t layer, A_long stream, double frame) const;
  // Its value as an expression reading it gets it: its own where it has no
  // expression that runs, the one remembered where its expression was
  // evaluated at that frame, else nothing yet.
  std::optional<Values> known_value(std::size_t layer, A_long stream, double frame) const;
  // Forgets the values remembered when there are too many; only while no
  // evaluation is under way, as each relies on what it read being known.
  void make_room_for_values();
  // Evaluates what `target` reads, and it, until its value is remembered.
  // Throws NotEvaluated, naming the stream whose evaluation the helper
  // failed.
  void settle(const StreamKey& target);
  // The evaluations from `from` up in `work`, each reading the next and the
  // last the one at `from`, are a cycle: each is switched off there.
  void switch_off_cycle(std::vector<StreamKey>& work, std::size_t from);

  HostServices& host_;
  AegpRegistry& registry_;
  CompositionSuites suites_;
  mutable std::recursive_mutex mutex_;
  Composition composition_;
  std::vector<std::unique_ptr<Item>> items_;  // the composition's first, then per layer
  std::vector<AEGP_ItemH> source_items_;      // by layer
  std::map<PF_ParamIndex, Expression> effect_expressions_;
  std::map<PF_ParamIndex, AEGP_DynStreamFlags> effect_flags_;
  const EffectInstance* instance_ = nullptr;

  struct Held {
    std::thread::id thread;
    std::string what;
  };
  std::map<const void*, std::pair<std::unique_ptr<StreamRef>, Held>> streams_;
  std::map<const void*, std::pair<std::unique_ptr<int>, Held>> effects_;
  // The layer streams whose evaluations are under way, each with its place
  // in the list of them, each reading the next.
  std::map<StreamKey, std::size_t> under_way_;
  // What a layer stream answers at a frame after its expression, by layer,
  // stream and frame; and the effect's, by parameter, frame and own value,
  // nothing where it failed.
  std::map<StreamKey, Values> layer_values_;
  std::map<std::tuple<PF_ParamIndex, double, Values>, std::optional<Values>> effect_values_;
  // What expressions read of the composition, as the helper was last sent
  // it: a new number whenever the composition changes.
  std::uint64_t facts_version_;
  ExpressionEngine expressions_;
};

}  // namespace fxhost
