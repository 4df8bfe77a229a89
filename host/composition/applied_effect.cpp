/*
 * Runs one effect instance through the host. Each command builds a ParamArray of the values at its
 * frame and goes through host_.call, with the in-data rewritten for the composition's clock and
 * effect layer. The sequence data the effect returns in the out-data is kept for the next command,
 * and events and user changes take back the values the effect marked changed. set_up_ records
 * whether set-up was sent, so the destructor knows to send tear-down. change applies a user's edit
 * and, for supervised parameters only, follows it with commands 13 and 14.
 */
#include "host/composition/applied_effect.h"

#include <cstdio>
#include <exception>

#include "host/composition/param_array.h"
#include "sdk/pf_param_change.h"

namespace fxhost {

AppliedEffect::AppliedEffect(HostServices& host, EntryFunction entry, ArbitraryData& arbitrary)
    : host_(host),
      entry_(std::move(entry)),
      arbitrary_(arbitrary),
      composition_(host.area<CompositionHost>()),
      instance_(std::make_unique<EffectInstance>(host.params(), arbitrary)),
      checkout_(host, *instance_, composition_, arbitrary) {
  // The composition host sees this instance, for example to report a keyframed effect stream as
  // time-varying. It is detached in the destructor before instance_ is freed.
  composition_.attach_instance(instance_.get());
}

AppliedEffect::~AppliedEffect() {
  // A destructor may run while a failure unwinds; what tear-down meets
  // (memory running out, say) is told, never thrown.
  if (set_up_) {
    try {
      tear_down();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fxhost: sequence tear-down failed: %s\n", e.what());
    }
  }
  // This runs before the members are destroyed, so the composition never keeps a pointer to a
  // freed instance.
  composition_.attach_instance(nullptr);
}

void AppliedEffect::edit_in_data(PF_InData& in, A_long frame) const {
  in.sequence_data = sequence_data_;
  in.num_params = static_cast<A_long>(instance_->size());
  composition_.read([&](const Composition& comp) {
    const A_long step = comp.time_step();
    // Times are in units of 1 / time_scale seconds. At 25 fps (scale 25, step 1), frame 10 is time
    // 10. At 29.97 fps (scale 2997, step 100), frame 10 is time 1000.
    in.current_time = frame * step;
    in.time_step = step;
    in.local_time_step = step;
    in.time_scale = comp.time_scale();
    in.total_time = comp.frames * step;
    in.downsample_x = comp.downsample_x;
    in.downsample_y = comp.downsample_y;
    // When effect_layer is out of range, the size, extent and aspect fields keep whatever the host
    // put there.
    if (comp.effect_layer < comp.layers.size()) {
      const Layer& layer = comp.layers[comp.effect_layer];
      // Cameras and lights have no pixels of their own and take the composition's size.
      const A_long width = has_pixels(layer.kind) ? layer.width : comp.width;
      const A_long height = has_pixels(layer.kind) ? layer.height : comp.height;
      // The layer at the render's resolution.
      in.width = downsampled(width, comp.downsample_x);
      in.height = downsampled(height, comp.downsample_y);
      in.extent_hint = {0, 0, in.width, in.height};
      in.pixel_aspect_ratio = {layer.pixel_aspect.num, layer.pixel_aspect.den};
    }
  });
}

CallResult AppliedEffect::call(PF_Cmd command, A_long frame, void* extra, PF_LayerDef* output,
                               bool take_changes) {
  ParamArray params(*instance_, composition_, arbitrary_, frame);
  PF_OutData out{};
  // The in-data edits go to host_.call as a callback, bound to this command's frame.
  const CallResult result = host_.call(
      entry_, command, params.pointers(), output, extra,
      [this, frame](PF_InData& in) { edit_in_data(in, frame); }, &out);
  // Taken after every command, whatever its result, so the effect's latest handle is the one
  // passed next time.
  sequence_data_ = out.sequence_data;
  // Only events and user-changed-parameter commands pass true. A plain run discards any changes
  // the effect marked.
  if (take_changes) params.take_changes();
  return result;
}

CallResult AppliedEffect::run(PF_Cmd command, A_long frame, void* extra, PF_LayerDef* output) {
  return call(command, frame, extra, output, false);
}

CallResult AppliedEffect::event(PF_EventExtra& extra, A_long frame) {
  return call(PF_Cmd_EVENT, frame, &extra, nullptr, true);
}

CallResult AppliedEffect::set_up(A_long frame) {
  // A new sequence starts with no sequence data.
  sequence_data_ = nullptr;
  const CallResult setup = call(PF_Cmd_SEQUENCE_SETUP, frame, nullptr, nullptr, false);
  // Set even when set-up failed, so the destructor still sends tear-down.
  set_up_ = true;
  // The interface update is sent only after a successful set-up or re-setup.
  if (setup.err != PF_Err_NONE) return setup;
  return call(PF_Cmd_UPDATE_PARAMS_UI, frame, nullptr, nullptr, false);
}

CallResult AppliedEffect::set_up_again(A_long frame) {
  const CallResult setup = call(PF_Cmd_SEQUENCE_RESETUP, frame, nullptr, nullptr, false);
  set_up_ = true;
  if (setup.err != PF_Err_NONE) return setup;
  return call(PF_Cmd_UPDATE_PARAMS_UI, frame, nullptr, nullptr, false);
}

CallResult AppliedEffect::tear_down() {
  // Kept before the call, because call overwrites sequence_data_ with whatever the out-data holds.
  const PF_Handle held = sequence_data_;
  const CallResult result = call(PF_Cmd_SEQUENCE_SETDOWN, 0, nullptr, nullptr, false);
  set_up_ = false;
  // A handle that is still live in the host's handle table after tear-down was not disposed. This
  // is logged as a violation, not thrown.
  if (held && host_.handles().is_live(held))
    host_.log().violation("sequence tear-down left its sequence data undisposed");
  sequence_data_ = nullptr;
  return result;
}

CallResult AppliedEffect::change(PF_ParamIndex index, const PF_ParamDefUnion& value, A_long frame) {
  const std::size_t i = static_cast<std::size_t>(index);
  // The frame is converted to host time units, as in edit_in_data, for the keyframe at that time.
  const A_long time = frame * composition_.read([](const Composition& c) { return c.time_step(); });
  // A parameter without keyframes takes the value outright; a keyframed one gets or changes the
  // keyframe at that time.
  if (instance_->keyframes(i).empty())
    instance_->set_value(i, value);
  else
    instance_->set_keyframe(i, time, value);
  // Unsupervised parameters stop here with success, and no command is sent to the effect.
  if (!(instance_->definition(i).flags & PF_ParamFlag_SUPERVISE))
    return CallResult{PF_Err_NONE, {}};
  PF_UserChangedParamExtra extra{index};
  const CallResult changed = call(PF_Cmd_USER_CHANGED_PARAM, frame, &extra, nullptr, true);
  if (changed.err != PF_Err_NONE) return changed;
  return call(PF_Cmd_UPDATE_PARAMS_UI, frame, nullptr, nullptr, false);
}

}  // namespace fxhost
