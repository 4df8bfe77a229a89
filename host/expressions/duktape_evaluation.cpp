#include "host/expressions/duktape_evaluation.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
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

// Every block an engine holds is on its heap's list, so that a run ended
// where it stood is let go of whole without the engine, whose state is
// then no longer its own to unwind. Its finalizers never run: nothing of a
// script runs after its result is taken.
struct Block {
  Block* prev;
  Block* next;
  std::size_t size;
};
constexpr std::size_t kHeader = (sizeof(Block) + alignof(std::max_align_t) - 1) /
                                alignof(std::max_align_t) * alignof(std::max_align_t);

// Why a run ended where it stood.
enum class Ended {
  kNot,
  // It read a value the host does not know yet: what it would give is not
  // its own, so nothing more of it runs (no catch, no finally, no getter).
  kNotKnownYet,
  // It went on wanting memory after it was refused and its error was made.
  kOutOfMemory,
  // The system had no memory for what the limit grants: the helper cannot
  // work, which is no fault of the expression's.
  kStarved,
};

// What a run gives, filled inside the engine's protection: plain data
// only, as the engine's error jumps skip destructors.
struct Outcome {
  bool ok;
  bool is_array;
  std::size_t count;
  double values[kLongestResult];
  std::size_t error_size;
  char error[kLongestShownText + 200];
};

struct Heap {
  Heap() = default;
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  ExpressionWorld* world = nullptr;
  double frame = 0;
  std::size_t used = 0;
  // The size of the last allocation it was refused, if any, which it is
  // refused again when it asks again.
  std::size_t refused = 0;
  // How much it may hold while it makes its error.
  std::size_t ceiling = 0;
  Block blocks{&blocks, &blocks, 0};
  Ended ended = Ended::kNot;
  Outcome outcome{};
  std::jmp_buf end_of_run;
};

// Ends the run where it stands, from anywhere inside the engine: only the
// engine's own frames and ours of plain data lie between here and the run's
// start.
[[noreturn]] void end_run(Heap& heap, Ended why) {
  heap.ended = why;
  std::longjmp(heap.end_of_run, 1);
}

void set_error(Outcome& outcome, const char* text, std::size_t size) {
  outcome.ok = false;
  outcome.error_size = std::min(size, sizeof outcome.error);
  std::memcpy(outcome.error, text, outcome.error_size);
}

void set_error(Outcome& outcome, const char* text) { set_error(outcome, text, std::strlen(text)); }

// Runs C++ work from inside the engine, its objects gone before the engine
// is called again; the system refusing it memory ends the run as the
// helper's failure.
template <typename Work>
auto outside_the_engine(Heap& heap, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
  }
  end_run(heap, Ended::kStarved);
}

// Whether `heap` may have `size` bytes more.
bool granted(Heap& heap, std::size_t size) {
  if (size <= kHeapLimit - std::min(heap.used, kHeapLimit)) return true;
  // The engine asks again for what it was refused after it collected its
  // garbage: refused again. What else it asks for then may be the error it
  // throws.
  if (size != heap.refused && size <= heap.ceiling - std::min(heap.used, heap.ceiling)) return true;
  heap.refused = size;
  // Even the error allowance is spent (a script that catches the error and
  // goes on allocating): the engine cannot go on, nor be unwound.
  if (heap.used > kHeapLimit + kErrorReserve - kErrorCredit) end_run(heap, Ended::kOutOfMemory);
  heap.ceiling = heap.used + kErrorCredit;
  return false;
}

void hold(Heap& heap, Block* block, std::size_t size) {
  block->size = size;
  block->prev = &heap.blocks;
  block->next = heap.blocks.next;
  heap.blocks.next->prev = block;
  heap.blocks.next = block;
  heap.used += size;
}

void let_go(Heap& heap, Block* block) {
  block->prev->next = block->next;
  block->next->prev = block->prev;
  heap.used -= block->size;
}

Block* block_of(void* ptr) {
  return reinterpret_cast<Block*>(static_cast<unsigned char*>(ptr) - kHeader);
}

void* memory_of(Block* block) { return reinterpret_cast<unsigned char*>(block) + kHeader; }

void* heap_alloc(void* udata, duk_size_t size) {
  if (size == 0) return nullptr;
  Heap& heap = *static_cast<Heap*>(udata);
  if (!granted(heap, size)) return nullptr;
  auto* block = static_cast<Block*>(std::malloc(kHeader + size));
  if (!block) end_run(heap, Ended::kStarved);
  hold(heap, block, size);
  return memory_of(block);
}

void heap_free(void* udata, void* ptr) {
  if (!ptr) return;
  Block* block = block_of(ptr);
  let_go(*static_cast<Heap*>(udata), block);
  std::free(block);
}

void* heap_realloc(void* udata, void* ptr, duk_size_t size) {
  if (!ptr) return heap_alloc(udata, size);
  if (size == 0) {
    heap_free(udata, ptr);
    return nullptr;
  }
  Heap& heap = *static_cast<Heap*>(udata);
  // Asked as for a new block beside the old, which it may need for a while.
  if (!granted(heap, size)) return nullptr;
  Block* block = block_of(ptr);
  const std::size_t old = block->size;
  let_go(heap, block);
  auto* moved = static_cast<Block*>(std::realloc(block, kHeader + size));
  if (!moved) {
    hold(heap, block, old);
    end_run(heap, Ended::kStarved);
  }
  hold(heap, moved, size);
  return memory_of(moved);
}

// Lets go of every block the engine held, the engine with them.
void release(Heap& heap) {
  for (Block* block = heap.blocks.next; block != &heap.blocks;) {
    Block* next = block->next;
    std::free(block);
    block = next;
  }
  heap.blocks.prev = heap.blocks.next = &heap.blocks;
  heap.used = 0;
}

// Every call into the engine is protected, but the engine needs memory to
// enter the protection: refused it there, the run is out of memory, as when
// it cannot make its error.
void heap_fatal(void* udata, const char* message) {
  Heap& heap = *static_cast<Heap*>(udata);
  if (heap.refused != 0) end_run(heap, Ended::kOutOfMemory);
  std::fprintf(stderr, "fxhost-expressions: the engine failed: %s\n", message ? message : "");
  std::abort();
}

Heap& heap_of(duk_context* ctx) {
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  return *static_cast<Heap*>(functions.udata);
}

// A transform as the world gave it.
struct Reply {
  std::size_t count;
  double values[4];
  char error[kLongestShownText + 200];
};

enum class Read { kValue, kError, kNotKnownYet };

Read read_transform(Heap& heap, std::size_t layer, TransformName which, Reply& reply) {
  return outside_the_engine(heap, [&] {
    reply = Reply{};
    try {
      const Values v = heap.world->transform_value(layer, which, heap.frame);
      reply.count = std::min<std::size_t>(v.size(), 4);
      std::copy_n(v.begin(), reply.count, reply.values);
      return Read::kValue;
    } catch (const ValueNotKnownYet&) {
      return Read::kNotKnownYet;
    } catch (const ExpressionError& e) {
      std::snprintf(reply.error, sizeof reply.error, "%s",
                    cut_text(e.what(), sizeof reply.error - 8).c_str());
      return Read::kError;
    }
  });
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
  Heap& heap = heap_of(ctx);
  Reply reply;
  switch (read_transform(heap, layer, which, reply)) {
    case Read::kNotKnownYet:
      end_run(heap, Ended::kNotKnownYet);
    case Read::kError:
      return duk_error(ctx, DUK_ERR_ERROR, "%s", reply.error);
    case Read::kValue:
      break;
  }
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

// The layer's name, made only when a script reads it, so that a long name
// costs only the expressions that read it their budget and memory. Made in
// a buffer the engine owns before it becomes a string: no C++ object is
// alive while the engine may throw.
duk_ret_t name_getter(duk_context* ctx) {
  const std::size_t layer = this_layer_index(ctx);
  Heap& heap = heap_of(ctx);
  const std::size_t size =
      outside_the_engine(heap, [&] { return heap.world->layer_name(layer).size(); });
  void* into = duk_push_fixed_buffer(ctx, size);
  outside_the_engine(heap, [&] {
    const std::string name = heap.world->layer_name(layer);
    std::memcpy(into, name.data(), std::min(size, name.size()));
  });
  duk_buffer_to_string(ctx, -1);
  return 1;
}

// Defines `name` on the object on top of the stack as a getter of `getter`.
void put_getter(duk_context* ctx, const char* name, duk_c_function getter, duk_int_t magic) {
  duk_push_string(ctx, name);
  duk_push_c_function(ctx, getter, 0);
  duk_set_magic(ctx, -1, magic);
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE);
}

// Leaves the layer object on the stack.
void push_layer(duk_context* ctx, std::size_t layer) {
  ExpressionWorld& world = *heap_of(ctx).world;
  duk_push_object(ctx);
  duk_push_uint(ctx, static_cast<duk_uint_t>(layer));
  duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("layer"));
  put_getter(ctx, "name", name_getter, 0);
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
  for (const auto& t : kTransform)
    put_getter(ctx, t.name, transform_getter, static_cast<duk_int_t>(t.which));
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
  Heap& heap = heap_of(ctx);
  ExpressionWorld& world = *heap.world;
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
  outside_the_engine(heap, [&] {
    const std::string name(text, length);
    if (const auto layer = world.find_layer(name)) {
      lookup.found = true;
      lookup.layer = *layer;
      return;
    }
    std::snprintf(lookup.error, sizeof lookup.error, "no layer named \"%s\"",
                  cut_text(name).c_str());
  });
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

// A boolean counts as a number, true 1 and false 0, as compositing hosts
// take it (a checkbox's expression is most often a comparison).
bool is_numeric(duk_context* ctx, duk_idx_t at) {
  return duk_is_number(ctx, at) || duk_is_boolean(ctx, at);
}

double numeric(duk_context* ctx, duk_idx_t at) {
  return duk_is_boolean(ctx, at) ? (duk_get_boolean(ctx, at) ? 1.0 : 0.0) : duk_get_number(ctx, at);
}

// The result as it is, the host checking it against the stream it is for.
// Reading an array's length and elements runs its getters and a proxy's
// traps: script, as much as the expression.
void take_result(duk_context* ctx, Outcome& outcome) {
  if (is_numeric(ctx, -1)) {
    outcome.ok = true;
    outcome.count = 1;
    outcome.values[0] = numeric(ctx, -1);
    return;
  }
  if (!duk_is_array(ctx, -1)) {
    set_error(outcome, "the result is neither a number nor an array of numbers");
    return;
  }
  char text[80];
  const duk_size_t n = duk_get_length(ctx, -1);
  if (n > kLongestResult) {
    std::snprintf(text, sizeof text, "the result is an array of %zu values", std::size_t(n));
    set_error(outcome, text);
    return;
  }
  for (duk_size_t i = 0; i < n; ++i) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    if (!is_numeric(ctx, -1)) {
      std::snprintf(text, sizeof text, "element %zu of the result is not a number", std::size_t(i));
      set_error(outcome, text);
      return;
    }
    outcome.values[i] = numeric(ctx, -1);
    duk_pop(ctx);
  }
  outcome.ok = true;
  outcome.is_array = true;
  outcome.count = n;
}

// Runs on the engine's stack: sets up the globals, evaluates the text and
// takes what it gives.
struct Job {
  const std::string* text;
  std::size_t layer;
  const Values* own_value;
};

duk_ret_t run_and_take(duk_context* ctx, void* data) {
  const Job& job = *static_cast<const Job*>(data);
  Heap& heap = heap_of(ctx);
  ExpressionWorld& world = *heap.world;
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

  put_number(ctx, "time", heap.frame / world.comp_fps());
  push_values(ctx, *job.own_value);
  duk_put_prop_string(ctx, -2, "value");
  duk_pop(ctx);

  duk_push_lstring(ctx, job.text->data(), job.text->size());
  duk_push_string(ctx, "expression");
  duk_compile(ctx, DUK_COMPILE_EVAL);
  duk_call(ctx, 0);
  take_result(ctx, heap.outcome);
  return 0;
}

// What the expression threw, which may be any text it made (its toString
// is script too).
duk_ret_t describe_failure(duk_context* ctx, void*) {
  Heap& heap = heap_of(ctx);
  duk_size_t length = 0;
  const char* text = duk_safe_to_lstring(ctx, -1, &length);
  outside_the_engine(heap, [&] {
    const std::string shown =
        cut_text(std::string(text, std::min<duk_size_t>(length, 4 * kLongestShownText)));
    set_error(heap.outcome, shown.data(), shown.size());
  });
  return 0;
}

// Everything the script does, and the reading of what it gives, runs inside
// the engine's protection, under the run's budget and limit. A run that
// cannot go on returns here from where it stood, `heap.ended` saying why.
void run_engine(Heap& heap, Job& job) {
  if (setjmp(heap.end_of_run) != 0) return;
  duk_context* ctx = duk_create_heap(heap_alloc, heap_realloc, heap_free, &heap, heap_fatal);
  // An engine starts in far less than its limit: without it, the system
  // has no memory for it.
  if (!ctx) end_run(heap, Ended::kStarved);
  if (duk_safe_call(ctx, run_and_take, &job, 0, 1) == DUK_EXEC_SUCCESS) return;
  heap.outcome.ok = false;
  if (duk_safe_call(ctx, describe_failure, nullptr, 1, 1) != DUK_EXEC_SUCCESS)
    set_error(heap.outcome, "Error");
}

}  // namespace

ExpressionResult evaluate_in_duktape(const std::string& text, ExpressionWorld& world,
                                     std::size_t layer, double frame, const Values& own_value) {
  Heap heap;
  heap.world = &world;
  heap.frame = frame;
  Job job{&text, layer, &own_value};
  run_engine(heap, job);
  release(heap);
  ExpressionResult result;
  switch (heap.ended) {
    case Ended::kStarved:
      throw std::bad_alloc();
    case Ended::kOutOfMemory:
      result.error = "Error: alloc failed";
      return result;
    case Ended::kNotKnownYet:
      result.error = "it ended at a read of a value not known yet";
      return result;
    case Ended::kNot:
      break;
  }
  const Outcome& outcome = heap.outcome;
  if (!outcome.ok) {
    result.error.assign(outcome.error, outcome.error_size);
    return result;
  }
  result.ok = true;
  result.is_array = outcome.is_array;
  result.value.assign(outcome.values, outcome.values + outcome.count);
  return result;
}

}  // namespace fxhost
