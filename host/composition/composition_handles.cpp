// The objects and references the composition hands to the effect.
#include <cstdio>

#include "host/aegp/aegp_registry.h"
#include "host/composition/composition_host.h"
#include "host/composition/layer_streams.h"
#include "host/core/cut_text.h"
#include "host/effect/effect_instance.h"
#include "host/host_services.h"

namespace fxhost {

namespace {
// Formats a handle as a pointer for the host's log lines.
std::string address(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}
}  // namespace

// The handle is the address of the composition member itself. set_composition assigns into that
// same member, so the handle stays the same across scenes.
AEGP_CompH CompositionHost::comp_handle() { return reinterpret_cast<AEGP_CompH>(&composition_); }

bool CompositionHost::is_comp(AEGP_CompH comp, const char* caller) {
  // Only that one handle is accepted. Any other is logged as a violation.
  if (comp == comp_handle()) return true;
  host_.log().violation(std::string(caller) + " called with unknown composition " + address(comp));
  return false;
}

// A layer's handle is its element's address in the layers vector. Replacing the composition or
// reallocating the vector changes every layer handle.
AEGP_LayerH CompositionHost::layer_handle(std::size_t layer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return reinterpret_cast<AEGP_LayerH>(&composition_.layers.at(layer));
}

// A linear scan comparing each layer's address with the handle. An unknown handle is logged and
// gives nullopt.
std::optional<std::size_t> CompositionHost::layer_of(AEGP_LayerH layer, const char* caller) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (std::size_t i = 0; i < composition_.layers.size(); ++i)
    if (reinterpret_cast<AEGP_LayerH>(&composition_.layers[i]) == layer) return i;
  host_.log().violation(std::string(caller) + " called with unknown layer " + address(layer));
  return std::nullopt;
}

AEGP_ItemH CompositionHost::comp_item() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // rebuild_items always places the composition's own item first.
  return reinterpret_cast<AEGP_ItemH>(items_.front().get());
}

AEGP_ItemH CompositionHost::source_item(std::size_t layer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Null for layers with no source item (cameras, lights, text and shape layers). at throws for an
  // index past the layers.
  return source_items_.at(layer);
}

const CompositionHost::Item* CompositionHost::item_of(AEGP_ItemH item, const char* caller) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const auto& held : items_)
    if (reinterpret_cast<AEGP_ItemH>(held.get()) == item) return held.get();
  host_.log().violation(std::string(caller) + " called with unknown item " + address(item));
  return nullptr;
}

// A footage is named by its item's record one byte in, so the two never mix.
AEGP_FootageH CompositionHost::footage_of_item(AEGP_ItemH item) {
  // Shifting by one byte means a footage handle never equals any item's address. item_of_footage
  // finds the item by recomputing this for each held item.
  return reinterpret_cast<AEGP_FootageH>(reinterpret_cast<char*>(item) + 1);
}

const CompositionHost::Item* CompositionHost::item_of_footage(AEGP_FootageH footage,
                                                              const char* caller) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Only items marked as footage can match, so a composition item never answers as footage.
  for (const auto& held : items_)
    if (held->has_footage && footage_of_item(reinterpret_cast<AEGP_ItemH>(held.get())) == footage)
      return held.get();
  host_.log().violation(std::string(caller) + " called with unknown footage " + address(footage));
  return nullptr;
}

AEGP_EffectRefH CompositionHost::new_effect_ref() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A fresh heap int gives each reference its own address, used as both map key and handle.
  // Erasing the map entry frees it.
  auto token = std::make_unique<int>(0);
  const void* key = token.get();
  // Records the creating thread and a description, so check_references can name undisposed
  // references made on this thread.
  effects_[key] = {std::move(token), Held{std::this_thread::get_id(), "an effect reference"}};
  return reinterpret_cast<AEGP_EffectRefH>(const_cast<void*>(key));
}

bool CompositionHost::dispose_effect_ref(AEGP_EffectRefH effect) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // erase returns how many entries went. An unknown or already disposed handle is logged and gives
  // false.
  if (effects_.erase(effect)) return true;
  host_.log().violation("AEGP_DisposeEffect called with unknown effect " + address(effect));
  return false;
}

bool CompositionHost::is_effect_ref(AEGP_EffectRefH effect, const char* caller) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (effects_.count(effect)) return true;
  host_.log().violation(std::string(caller) + " called with unknown effect " + address(effect));
  return false;
}

std::string CompositionHost::describe(const StreamRef& ref) const {
  // Effect streams are named by parameter index; layer streams by stream name and the layer's
  // shortened name.
  if (ref.effect)
    return std::string(ref.group ? "the group stream" : "the stream") + " of effect parameter " +
           std::to_string(ref.param);
  // A stream id with no entry is named "?".
  const StreamInfo* info = find_stream(ref.stream);
  return "the " + std::string(info ? info->name : "?") + " stream of layer \"" +
         cut_text(composition_.layers.at(ref.layer).name) + "\"";
}

AEGP_StreamRefH CompositionHost::new_stream_ref(const StreamRef& ref) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto held = std::make_unique<StreamRef>(ref);
  const void* key = held.get();
  streams_[key] = {std::move(held), Held{std::this_thread::get_id(), describe(ref)}};
  return reinterpret_cast<AEGP_StreamRefH>(const_cast<void*>(key));
}

bool CompositionHost::dispose_stream_ref(AEGP_StreamRefH stream) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (streams_.erase(stream)) return true;
  host_.log().violation("AEGP_DisposeStream called with unknown stream " + address(stream));
  return false;
}

std::optional<CompositionHost::StreamRef> CompositionHost::stream_of(AEGP_StreamRefH stream,
                                                                     const char* caller) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = streams_.find(stream);
  if (found != streams_.end()) return *found->second.first;
  host_.log().violation(std::string(caller) + " called with unknown stream " + address(stream));
  return std::nullopt;
}

std::optional<CompositionHost::StreamRef> CompositionHost::value_stream_of(AEGP_StreamRefH stream,
                                                                           const char* caller) {
  std::optional<StreamRef> ref = stream_of(stream, caller);
  // Group streams hold no value, so callers wanting a value get nullopt for them, with a logged
  // violation.
  if (!ref || !ref->group) return ref;
  host_.log().violation(std::string(caller) + " called with " + describe(*ref) +
                        ", which holds no value");
  return std::nullopt;
}

void CompositionHost::set_stream_expression_state(const StreamRef& ref, bool enabled) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Remembered expression results are dropped, since switching an expression changes what the
  // stream evaluates to.
  forget_expression_values();
  // Effect expressions are keyed by parameter index, layer expressions by stream id in the layer's
  // own map. operator[] creates the entry when it is missing.
  Expression& expression = ref.effect ? effect_expressions_[ref.param]
                                      : composition_.layers.at(ref.layer).expressions[ref.stream];
  expression.enabled = enabled;
}

void CompositionHost::set_stream_expression(const StreamRef& ref, const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  forget_expression_values();
  // A stream without an expression yet gets this one switched off, as the
  // host's own streams do until the expression is switched on.
  auto apply = [&text](std::map<A_long, Expression>& map, A_long key) {
    auto found = map.find(key);
    if (found == map.end()) {
      // A new entry starts switched off.
      map[key] = Expression{text, false};
    } else {
      // An existing entry keeps its on or off state; only the text changes.
      found->second.text = text;
    }
  };
  if (ref.effect)
    apply(effect_expressions_, ref.param);
  else
    apply(composition_.layers.at(ref.layer).expressions, ref.stream);
}

void CompositionHost::set_stream_flag(const StreamRef& ref, AEGP_DynStreamFlags flag, bool set) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (ref.effect) {
    set_effect_stream_flag(ref.param, flag, set);
    return;
  }
  AEGP_DynStreamFlags& flags = composition_.layers.at(ref.layer).stream_flags[ref.stream];
  // Sets or clears only the given bits, leaving the stream's other flags as they were.
  flags = set ? (flags | flag) : (flags & ~flag);
}

bool CompositionHost::is_time_varying(const StreamRef& ref) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (ref.effect) {
    auto found = effect_expressions_.find(ref.param);
    // An effect stream is time-varying when it has a running expression or keyframes.
    if (found != effect_expressions_.end() && found->second.runs()) return true;
    // With no instance attached, or an index past the instance's parameters, the stream counts as
    // constant.
    return instance_ && std::size_t(ref.param) < instance_->size() &&
           !instance_->keyframes(std::size_t(ref.param)).empty();
  }
  const Layer& layer = composition_.layers.at(ref.layer);
  auto expression = layer.expressions.find(ref.stream);
  if (expression != layer.expressions.end() && expression->second.runs()) return true;
  // A layer stream without a running expression varies only when its property is keyed.
  return layer.properties.at(find_stream(ref.stream)->property).is_keyed();
}

std::optional<A_Err> CompositionHost::fault(const char* function) {
  // The fault the host's fault table hands out for this function name. Callers return it instead
  // of doing their work.
  return host_.faults().take(function);
}

bool CompositionHost::check_plugin_id(AEGP_PluginID id, const char* caller) {
  // Plugin ids are checked by the AEGP registry, which does its own logging.
  return registry_.check(id, caller);
}

// Registered as a call check in the constructor and given the command's name.
void CompositionHost::check_references(const std::string& command) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  for (auto it = streams_.begin(); it != streams_.end();) {
    // Only references made on the calling thread are reported and dropped. Those made on other
    // threads are left alone.
    if (it->second.second.thread != me) {
      ++it;
      continue;
    }
    host_.log().violation(command + " did not dispose its reference to " + it->second.second.what);
    // erase returns the next iterator, so the loop continues without skipping.
    it = streams_.erase(it);
  }
  for (auto it = effects_.begin(); it != effects_.end();) {
    if (it->second.second.thread != me) {
      ++it;
      continue;
    }
    host_.log().violation(command + " did not dispose " + it->second.second.what);
    it = effects_.erase(it);
  }
}

}  // namespace fxhost
