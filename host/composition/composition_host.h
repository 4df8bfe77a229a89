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

// The most expressions of layers that may be under way at once along a
// path of reads, each reading the next; the read of one more is refused
// (the reader may catch that). The effect's own expressions, which read
// layers but are read by none, do not count. Each read runs in the helper
// inside the one that reads it, with an engine of its own (some 100 KB) in
// the memory the expressions of an evaluation share: a chain a few hundred
// long would leave none for the last.
constexpr int kDeepestExpressionReads = 64;

// The most values of expressions the host remembers before it forgets them
// all and starts again.
constexpr std::size_t kRememberedExpressionValues = 1 << 16;

class EffectInstance;
class HostServices;

class CompositionHost : public ExpressionWorld {
 public:
  // Serves the composition's suites through the host's broker; the host's
  // AEGP registry must be installed first.
  explicit CompositionHost(HostServices& host);
  ~CompositionHost() override;
  CompositionHost(const CompositionHost&) = delete;
  CompositionHost& operator=(const CompositionHost&) = delete;

  HostServices& host() { return host_; }

  // Replaces the composition; references the effect still holds become
  // unknown to the host.
  void set_composition(Composition composition);
  Composition composition() const;
  // Changes the composition in place (a user's edit), under the host's lock.
  template <typename Edit>
  void edit(Edit&& edit) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    forget_expression_values();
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
  // read changes (the composition, an expression, one switched off): each
  // stream's expression is evaluated once at a frame, whoever reads it.
  // An edit through edit() forgets them itself.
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
  // expression that fails (an error, a value the stream does not take, its
  // budget, its memory) is switched off for the rest of the run (a saved
  // scene keeps it as it was), with a message in the host's log naming the
  // layer, the stream and the reason, and the stream's own value answers.
  // So is each expression of a cycle of reads, whichever was read first.
  // One that fails where a read under it was refused for depth is not: it
  // may work read less deep; its own value answers there, and the log says
  // so once. One that the expression helper failed (it could not run, or
  // was lost) stays on: the failure goes to the host's log as one that
  // fails the command, and the stream's own value answers. What a stream
  // answers does not depend on what was evaluated before it. Throws
  // std::out_of_range for a stream the layer does not have, ExpressionError
  // for one whose expression is being evaluated (a cycle) or that would be
  // the kDeepestExpressionReads + 1st along the path of reads.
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

  // What expressions read.
  A_long comp_width() const override;
  A_long comp_height() const override;
  double comp_pixel_aspect() const override;
  double comp_fps() const override;
  double comp_duration() const override;
  std::size_t layer_count() const override;
  std::string layer_name(std::size_t layer) const override;
  A_long layer_width(std::size_t layer) const override;
  A_long layer_height(std::size_t layer) const override;
  Values transform_value(std::size_t layer, TransformName which, double frame) override;

 private:
  void rebuild_items();
  std::string describe(const StreamRef& ref) const;
  // After every command: references the calling thread did not dispose.
  void check_references(const std::string& command);
  // Evaluates an expression of `named` ("expression of position on layer
  // \"Photo\""); nothing when the helper failed it, which is logged as the
  // command's failure, or passed on to the evaluation reading this one.
  std::optional<ExpressionResult> evaluate(const std::string& named, const std::string& text,
                                           std::size_t layer, double frame, const Values& own);
  // For the rest of the run, with a message giving the reason; what read
  // its value is evaluated again.
  void switch_off(std::size_t layer, A_long stream, const std::string& named,
                  const std::string& reason);
  // The evaluation under way (if a layer's) read an expression's value: one
  // of `height`, or one that a refusal for depth limited.
  void note_read(int height, bool limited);
  void evaluation_restarts() override;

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
  // A layer stream whose expression is being evaluated.
  struct UnderWay {
    std::size_t layer;
    A_long stream;
    // 1 + the largest height of the expressions it read so far (a stream
    // without one counts 0): how deep the reads under it went.
    int height = 1;
    // A read under it was refused for depth, or gave a value that such a
    // refusal limited: its value holds only at its depth.
    bool limited = false;
    // A read came back to it, or to one reading it: it is part of a cycle.
    bool in_cycle = false;
  };
  // The evaluations under way, each reading the next, the innermost last.
  std::vector<UnderWay> under_way_;
  // What is remembered of a layer stream's expression at a frame: its value
  // where all it read could be read, with its height, which serves every
  // path of reads it fits in; and its value at each depth where a read
  // under it was refused, which serves only there.
  struct Remembered {
    std::optional<std::pair<Values, int>> whole;
    std::map<int, Values> limited;
  };
  // By layer, stream and frame; the effect's by parameter, frame and own
  // value.
  std::map<std::tuple<std::size_t, A_long, double>, Remembered> layer_values_;
  std::map<std::tuple<PF_ParamIndex, double, Values>, Values> effect_values_;
  ExpressionEngine expressions_;
};

}  // namespace fxhost
