#include "host/expressions/duktape_evaluation.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/core/cut_text.h"

namespace fxhost {

namespace {

// Each expression may use this much of the engine's memory; past it the
// allocation fails and the expression with it, never the helper. One
// engine is alive at a time: what an expression holds is its own alone.
constexpr std::size_t kHeapLimit = 32u << 20;
// After each refusal an engine may use this much more than it then holds,
// for the error it throws, and never more than the reserve beyond its
// limit. Without memory for that error the engine would try to throw one
// about that, and so on until the stack ran out.
constexpr std::size_t kErrorCredit = 16u << 10;
constexpr std::size_t kErrorReserve = 64u << 10;
// No stream holds more values than this.
constexpr duk_size_t kLongestResult = 16;
constexpr std::size_t kHeader = alignof(std::max_align_t);

struct Heap {
  ExpressionWorld* world = nullptr;
  double frame = 0;
  std::size_t used = 0;
  // The size of the last allocation it was refused, if any, which it is
  // refused again when it asks again.
  std::size_t refused = 0;
  // How much it may hold while it makes its error.
  std::size_t ceiling = 0;
  // The system had no memory for what the limit grants: the helper cannot
  // work, which is no fault of the expression's.
  bool starved = false;
};

EngineEnd engine_end = nullptr;

[[noreturn]] void end_engine(const ExpressionResult* failure) {
  if (engine_end) engine_end(failure);
  std::_Exit(1);
}

// Even the error allowance is spent (a script that catches the error and
// goes on allocating): the engine cannot go on safely, nor be unwound.
[[noreturn]] void end_out_of_memory() {
  ExpressionResult result;
  result.error = "Error: alloc failed";
  result.ends_helper = true;
  end_engine(&result);
}

// Whether `heap` may have `size` bytes more.
bool granted(Heap& heap, std::size_t size) {
  if (size <= kHeapLimit - std::min(heap.used, kHeapLimit)) return true;
  // The engine asks again for what it was refused after it collected its
  // garbage: refused again. What else it asks for then may be the error it
  // throws.
  if (size != heap.refused && size <= heap.ceiling - std::min(heap.used, heap.ceiling)) return true;
  heap.refused = size;
  if (heap.used > kHeapLimit + kErrorReserve - kErrorCredit) end_out_of_memory();
  heap.ceiling = heap.used + kErrorCredit;
  return false;
}

void* heap_alloc(void* udata, duk_size_t size) {
  if (size == 0) return nullptr;
  Heap& heap = *static_cast<Heap*>(udata);
  if (!granted(heap, size)) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) {
    heap.starved = true;
    return nullptr;
  }
  std::memcpy(block, &size, sizeof size);
  heap.used += size;
  return block + kHeader;
}

void heap_free(void* udata, void* ptr) {
  if (!ptr) return;
  unsigned char* block = static_cast<unsigned char*>(ptr) - kHeader;
  std::size_t size;
  std::memcpy(&size, block, sizeof size);
  static_cast<Heap*>(udata)->used -= size;
  std::free(block);
}

void* heap_realloc(void* udata, void* ptr, duk_size_t size) {
  if (!ptr) return heap_alloc(udata, size);
  if (size == 0) {
    heap_free(udata, ptr);
    return nullptr;
  }
  std::size_t old;
  std::memcpy(&old, static_cast<unsigned char*>(ptr) - kHeader, sizeof old);
  void* fresh = heap_alloc(udata, size);
  if (!fresh) return nullptr;
  std::memcpy(fresh, ptr, old < size ? old : size);
  heap_free(udata, ptr);
  return fresh;
}

// Every call into the engine is protected, but the engine needs memory
// to enter the protection: refused it there, the evaluation is out of
// memory and the helper ends as when an error cannot be made.
void heap_fatal(void* udata, const char* message) {
  Heap& heap = *static_cast<Heap*>(udata);
  if (heap.starved) end_engine(nullptr);
  if (heap.refused != 0) end_out_of_memory();
  std::fprintf(stderr, "fxhost-expressions: the engine failed: %s\n", message ? message : "");
  std::abort();
}

Heap& heap_of(duk_context* ctx) {
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  return *static_cast<Heap*>(functions.udata);
}

// What a C function hands back across the engine's error jump: plain data
// only, as the jump skips destructors.
struct Reply {
  bool ok;
  std::size_t count;
  double values[4];
  char error[kLongestShownText + 200];
};

void reply_error(Reply& reply, const char* text) {
  reply.ok = false;
  std::snprintf(reply.error, sizeof reply.error, "%s",
                cut_text(text, sizeof reply.error - 8).c_str());
}

void read_transform(duk_context* ctx, std::size_t layer, TransformName which, Reply& reply) {
  reply = Reply{};
  try {
    Heap& heap = heap_of(ctx);
    const Values v = heap.world->transform_value(layer, which, heap.frame);
    reply.count = v.size() < 4 ? v.size() : 4;
    for (std::size_t i = 0; i < reply.count; ++i) reply.values[i] = v[i];
    reply.ok = true;
  } catch (const std::bad_alloc&) {
    // The helper's own memory, not the expression's: the run says nothing
    // of the expression.
    heap_of(ctx).starved = true;
    reply_error(reply, "out of memory");
  } catch (const std::exception& e) {
    reply_error(reply, e.what());
  }
}

std::size_t this_layer_index(duk_context* ctx) {
  duk_push_this(ctx);
  duk_get_prop_string(ctx, -1, DUK_HIDDEN_SYMBOL("layer"));
  const auto layer = static_cast<std::size_t>(duk_get_uint(ctx, -1));
  duk_pop_2(ctx);
  return layer;
}

duk_ret_t transform_getter(duk_context* ctx) {
  const std::size_t layer = this_layer_index(ctx);
  const auto which = static_cast<TransformName>(duk_get_current_magic(ctx));
  Reply reply;
  read_transform(ctx, layer, which, reply);
  if (!reply.ok) return duk_error(ctx, DUK_ERR_ERROR, "%s", reply.error);
  if (reply.count == 1) {
    duk_push_number(ctx, reply.values[0]);
    return 1;
  }
  duk_push_array(ctx);
  for (std::size_t i = 0; i < reply.count; ++i) {
    duk_push_number(ctx, reply.values[i]);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
  return 1;
}

void put_number(duk_context* ctx, const char* name, double value) {
  duk_push_number(ctx, value);
  duk_put_prop_string(ctx, -2, name);
}

void put_string(duk_context* ctx, const char* name, const std::string& value) {
  duk_push_lstring(ctx, value.data(), value.size());
  duk_put_prop_string(ctx, -2, name);
}

// Leaves the layer object on the stack.
void push_layer(duk_context* ctx, std::size_t layer) {
  ExpressionWorld& world = *heap_of(ctx).world;
  duk_push_object(ctx);
  duk_push_uint(ctx, static_cast<duk_uint_t>(layer));
  duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("layer"));
  put_string(ctx, "name", world.layer_name(layer));
  put_number(ctx, "index", double(layer + 1));
  put_number(ctx, "width", world.layer_width(layer));
  put_number(ctx, "height", world.layer_height(layer));

  static const struct {
    const char* name;
    TransformName which;
  } kTransform[] = {{"position", TransformName::kPosition},
                    {"anchorPoint", TransformName::kAnchorPoint},
                    {"scale", TransformName::kScale},
                    {"rotation", TransformName::kRotation},
                    {"xRotation", TransformName::kXRotation},
                    {"yRotation", TransformName::kYRotation},
                    {"orientation", TransformName::kOrientation}};
  duk_push_object(ctx);
  duk_push_uint(ctx, static_cast<duk_uint_t>(layer));
  duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("layer"));
  for (const auto& t : kTransform) {
    duk_push_string(ctx, t.name);
    duk_push_c_function(ctx, transform_getter, 0);
    duk_set_magic(ctx, -1, static_cast<duk_int_t>(t.which));
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE);
  }
  duk_put_prop_string(ctx, -2, "transform");
}

// Finds a layer by name, or by 1-based index as the host's expressions do.
struct LayerLookup {
  bool found;
  std::size_t layer;
  char error[kLongestShownText + 40];
};

void look_up_layer(duk_context* ctx, LayerLookup& lookup) {
  lookup = LayerLookup{};
  ExpressionWorld& world = *heap_of(ctx).world;
  if (duk_is_number(ctx, 0)) {
    const double index = duk_get_number(ctx, 0);
    if (index >= 1 && index <= double(world.layer_count()) && index == std::floor(index)) {
      lookup.found = true;
      lookup.layer = static_cast<std::size_t>(index) - 1;
    } else {
      std::snprintf(lookup.error, sizeof lookup.error, "no layer at index %g", index);
    }
    return;
  }
  duk_size_t length = 0;
  const char* text = duk_safe_to_lstring(ctx, 0, &length);
  const std::string name(text, length);
  if (const auto layer = world.find_layer(name)) {
    lookup.found = true;
    lookup.layer = *layer;
    return;
  }
  std::snprintf(lookup.error, sizeof lookup.error, "no layer named \"%s\"", cut_text(name).c_str());
}

duk_ret_t comp_layer(duk_context* ctx) {
  LayerLookup lookup;
  look_up_layer(ctx, lookup);
  if (!lookup.found) return duk_error(ctx, DUK_ERR_REFERENCE_ERROR, "%s", lookup.error);
  push_layer(ctx, lookup.layer);
  return 1;
}

void push_values(duk_context* ctx, const Values& v) {
  if (v.size() == 1) {
    duk_push_number(ctx, v[0]);
    return;
  }
  duk_push_array(ctx);
  for (std::size_t i = 0; i < v.size(); ++i) {
    duk_push_number(ctx, v[i]);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
}

// Runs on the engine's stack: sets up the globals, evaluates the text.
struct Job {
  const std::string* text;
  std::size_t layer;
  const Values* own_value;
};

duk_ret_t run_job(duk_context* ctx, void* data) {
  const Job& job = *static_cast<const Job*>(data);
  ExpressionWorld& world = *heap_of(ctx).world;
  duk_push_global_object(ctx);

  duk_push_object(ctx);
  put_number(ctx, "width", world.comp_width());
  put_number(ctx, "height", world.comp_height());
  put_number(ctx, "pixelAspect", world.comp_pixel_aspect());
  put_number(ctx, "frameDuration", 1.0 / world.comp_fps());
  put_number(ctx, "duration", world.comp_duration());
  put_number(ctx, "numLayers", double(world.layer_count()));
  duk_push_c_function(ctx, comp_layer, 1);
  duk_put_prop_string(ctx, -2, "layer");
  duk_put_prop_string(ctx, -2, "thisComp");

  push_layer(ctx, job.layer);
  duk_get_prop_string(ctx, -1, "transform");
  duk_put_prop_string(ctx, -3, "transform");
  duk_put_prop_string(ctx, -2, "thisLayer");

  put_number(ctx, "time", heap_of(ctx).frame / world.comp_fps());
  push_values(ctx, *job.own_value);
  duk_put_prop_string(ctx, -2, "value");
  duk_pop(ctx);

  duk_push_lstring(ctx, job.text->data(), job.text->size());
  duk_push_string(ctx, "expression");
  duk_compile(ctx, DUK_COMPILE_EVAL);
  duk_call(ctx, 0);
  return 1;
}

// What the expression threw, which may be any text it made.
ExpressionResult failure_of(duk_context* ctx) {
  duk_size_t length = 0;
  const char* text = duk_safe_to_lstring(ctx, -1, &length);
  ExpressionResult result;
  result.error = cut_text(std::string(text, std::min<duk_size_t>(length, 4 * kLongestShownText)));
  return result;
}

// A boolean counts as a number, true 1 and false 0, as compositing hosts
// take it (a checkbox's expression is most often a comparison).
bool is_numeric(duk_context* ctx, duk_idx_t at) {
  return duk_is_number(ctx, at) || duk_is_boolean(ctx, at);
}

double numeric(duk_context* ctx, duk_idx_t at) {
  return duk_is_boolean(ctx, at) ? (duk_get_boolean(ctx, at) ? 1.0 : 0.0) : duk_get_number(ctx, at);
}

// The result as it is; the host checks it against the stream it is for.
ExpressionResult read_result(duk_context* ctx) {
  ExpressionResult result;
  if (is_numeric(ctx, -1)) {
    result.ok = true;
    result.value = {numeric(ctx, -1)};
    return result;
  }
  if (!duk_is_array(ctx, -1)) {
    result.error = "the result is neither a number nor an array of numbers";
    return result;
  }
  const duk_size_t n = duk_get_length(ctx, -1);
  if (n > kLongestResult) {
    result.error = "the result is an array of " + std::to_string(n) + " values";
    return result;
  }
  for (duk_size_t i = 0; i < n; ++i) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    const bool number = is_numeric(ctx, -1);
    if (number) result.value.push_back(numeric(ctx, -1));
    duk_pop(ctx);
    if (!number) {
      result.value.clear();
      result.error = "element " + std::to_string(i) + " of the result is not a number";
      return result;
    }
  }
  result.ok = true;
  result.is_array = true;
  return result;
}

class Context {
 public:
  explicit Context(Heap& heap)
      : ctx_(duk_create_heap(heap_alloc, heap_realloc, heap_free, &heap, heap_fatal)) {}
  ~Context() {
    if (ctx_) duk_destroy_heap(ctx_);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  duk_context* get() const { return ctx_; }

 private:
  duk_context* ctx_;
};

ExpressionResult evaluate_on(Heap& heap, const std::string& text, std::size_t layer,
                             const Values& own_value) {
  Context context(heap);
  // An engine starts in far less than its limit: without it, the system
  // has no memory for it.
  if (!context.get()) throw std::bad_alloc();
  duk_context* ctx = context.get();
  Job job{&text, layer, &own_value};
  if (duk_safe_call(ctx, run_job, &job, 0, 1) != DUK_EXEC_SUCCESS) return failure_of(ctx);
  return read_result(ctx);
}

}  // namespace

void on_engine_end(EngineEnd end) { engine_end = end; }

ExpressionResult evaluate_in_duktape(const std::string& text, ExpressionWorld& world,
                                     std::size_t layer, double frame, const Values& own_value) {
  Heap heap;
  heap.world = &world;
  heap.frame = frame;
  ExpressionResult result = evaluate_on(heap, text, layer, own_value);
  // Whatever the script made of an allocation the system refused, its value
  // is not its own to give.
  if (heap.starved) throw std::bad_alloc();
  return result;
}

}  // namespace fxhost
