/*
 * Gives each simulated host its callback tables and in-data, and runs every command through
 * call(). Utility and suite callbacks carry no context, so a SlotCallbacks instantiation per slot
 * finds its HostServices through HostSlot. Interaction callbacks find it from the effect
 * reference, which is the HostServices address. call() copies the in-data and out-data under
 * state_mutex_ and calls the entry without the lock. Afterwards it checks the guard bytes,
 * unreleased suites, unbalanced locks, registered checks and the return message, then stores the
 * out-data and global handle back.
 */
#include "host/host_services.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "host/worlds/world_pixels.h"

namespace fxhost {

namespace {
// The host checks these bytes behind the return message after every call.
constexpr std::size_t kGuardBytes = 64;
constexpr unsigned char kGuardFill = 0x5C;

// The guard array directly follows the out-data, so bytes written past the end of PF_OutData land
// in it.
struct OutDataBlock {
  PF_OutData data;
  unsigned char guard[kGuardBytes];
};

// The callbacks that carry no context, one set per slot.
template <int Slot>
struct SlotCallbacks {
  // Slot is fixed at compile time, so each instantiation serves only the host in that one slot.
  static HostServices& host() { return HostSlot::of_callback(Slot); }

  static PF_Handle new_handle(A_u_long size) {
    // When the fault injector yields a fault for this name, the call fails the way a host refusing
    // memory would.
    if (host().faults().take("host_new_handle")) return nullptr;
    return host().handles().create(size);
  }
  static void* lock_handle(PF_Handle handle) {
    if (host().faults().take("host_lock_handle")) {
      // The handle table learns of the refused lock before the null return.
      host().handles().refuse_lock(handle);
      return nullptr;
    }
    return host().handles().lock(handle);
  }
  static void unlock_handle(PF_Handle handle) { host().handles().unlock(handle); }
  static void dispose_handle(PF_Handle handle) { host().handles().dispose(handle); }
  static A_u_long handle_size(PF_Handle handle) {
    return static_cast<A_u_long>(host().handles().size_of(handle));
  }
  static A_long sprintf(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The callback's name goes with the arguments, so what strings_ logs names the callback the
    // effect used.
    const int n = host().strings().vformat("sprintf", buffer, size, format, args);
    va_end(args);
    return n;
  }
  static A_long strcpy(char* dst, std::size_t size, const char* src) {
    return host().strings().copy("strcpy", dst, size, src);
  }

  // A world of another depth answers a null pointer.
  template <typename Pixel, int Depth>
  static PF_Err pixel_data(PF_EffectWorld* world, void* pixels, Pixel** out) {
    // A null pixels argument means the world's own data; a 16-bit world asked through
    // get_pixel_data8 gets a null pointer with PF_Err_NONE.
    if (!world || !out) return PF_Err_BAD_CALLBACK_PARAM;
    *out = world_depth(*world) == Depth
               ? static_cast<Pixel*>(pixels ? pixels : static_cast<void*>(world->data))
               : nullptr;
    return PF_Err_NONE;
  }

  static SPErr acquire_suite(const char* name, std::int32_t version, const void** suite) {
    return host().suites().acquire(name, version, suite);
  }
  static SPErr release_suite(const char* name, std::int32_t version) {
    return host().suites().release(name, version);
  }

  static A_long ansi_sprintf(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = host().strings().vformat("PF ANSI Suite sprintf", buffer, size, format, args);
    va_end(args);
    return n;
  }
  static A_long ansi_strcpy(char* dst, std::size_t size, const char* src) {
    return host().strings().copy("PF ANSI Suite strcpy", dst, size, src);
  }
};

struct Callbacks {
  PF_UtilCallbacks utils;
  SPBasicSuite basic;
  PF_ANSICallbacksSuite1 ansi;
};

// for_slot turns the runtime slot into a compile-time one, so every slot gets its own set of
// function pointers.
Callbacks callbacks_of_slot(int slot) {
  return for_slot(slot, [](auto s) {
    using C = SlotCallbacks<decltype(s)::value>;
    Callbacks c{};
    c.utils.host_new_handle = C::new_handle;
    c.utils.host_lock_handle = C::lock_handle;
    c.utils.host_unlock_handle = C::unlock_handle;
    c.utils.host_dispose_handle = C::dispose_handle;
    c.utils.host_get_handle_size = C::handle_size;
    c.utils.sprintf = C::sprintf;
    c.utils.strcpy = C::strcpy;
    c.utils.get_pixel_data8 = C::template pixel_data<PF_Pixel8, 8>;
    c.utils.get_pixel_data16 = C::template pixel_data<PF_Pixel16, 16>;
    c.basic.AcquireSuite = C::acquire_suite;
    c.basic.ReleaseSuite = C::release_suite;
    c.ansi.sprintf = C::ansi_sprintf;
    c.ansi.strcpy = C::ansi_strcpy;
    return c;
  });
}

// The interaction callbacks carry the effect reference, which names the host.
PF_Err add_param(PF_ProgPtr effect_ref, A_long index, PF_ParamDefPtr def) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  if (!host) return PF_Err_BAD_CALLBACK_PARAM;
  // An injected fault's code is returned in place of the registry's answer.
  if (auto code = host->faults().take("add_param")) return *code;
  return host->params().add_param(index, def);
}
PF_Err checkout_param(PF_ProgPtr effect_ref, A_long index, A_long time, A_long time_step,
                      A_u_long time_scale, PF_ParamDef* param) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  if (!host || !param) return PF_Err_BAD_CALLBACK_PARAM;
  if (auto code = host->faults().take("checkout_param")) return *code;
  CheckoutServer* server = host->checkout_server();
  // The checkout server is set only while an instance's command runs; any other call is logged as
  // a violation.
  if (!server) {
    host->log().violation("checkout_param outside an instance's command");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return server->checkout(index, time, time_step, time_scale, param);
}
PF_Err checkin_param(PF_ProgPtr effect_ref, PF_ParamDef* param) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  if (!host || !param) return PF_Err_BAD_CALLBACK_PARAM;
  CheckoutServer* server = host->checkout_server();
  if (!server) {
    host->log().violation("checkin_param of a parameter the host did not check out");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return server->checkin(param);
}
PF_Err register_ui(PF_ProgPtr effect_ref, PF_CustomUIInfo* info) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  if (!host) return PF_Err_BAD_CALLBACK_PARAM;
  if (auto code = host->faults().take("register_ui")) return *code;
  return host->params().register_ui(info);
}
}  // namespace

HostServices::HostServices(ParamRegistry::HandleDisposer dispose_default)
    : handles_(log_),
      suites_(log_, faults_),
      strings_(log_, faults_),
      params_(dispose_default ? std::move(dispose_default)
                              : ParamRegistry::HandleDisposer(
                                    [this](std::size_t, PF_Handle h) { handles_.dispose(h); })),
      slot_(this) {
  // slot_ has already registered this host, and its index picks the matching callbacks.
  const Callbacks callbacks = callbacks_of_slot(slot_.index());
  full_utils_ = callbacks.utils;
  // The in-data points at utils_, which starts as a copy of the full set kept in full_utils_.
  utils_ = full_utils_;
  basic_ = callbacks.basic;
  ansi_ = callbacks.ansi;
  // The broker serves a pointer to the member ansi_, so that pointer stays valid for the life of
  // the host.
  suites_.serve(kPFANSISuite, kPFANSISuiteVersion1, &ansi_);

  in_.inter.add_param = add_param;
  in_.inter.register_ui = register_ui;
  in_.inter.checkout_param = checkout_param;
  in_.inter.checkin_param = checkin_param;
  in_.utils = &utils_;
  // from_effect_ref matches this address against the hosts in the slots.
  in_.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
  in_.pica_basicP = &basic_;
  in_.version = {13, 0};
  in_.quality = PF_Quality_HI;
  in_.downsample_x = {1, 1};
  in_.downsample_y = {1, 1};
  in_.pixel_aspect_ratio = {1, 1};
  in_.time_scale = 30;
  in_.time_step = 1;
  in_.local_time_step = 1;
}

HostServices::~HostServices() {
  while (!areas_.empty()) areas_.pop_back();
}

// A reference that is no current slot's host gives null, and each callback then answers
// PF_Err_BAD_CALLBACK_PARAM.
HostServices* HostServices::from_effect_ref(PF_ProgPtr effect_ref) {
  for (int i = 0; i < kHostSlots; ++i) {
    HostServices* host = HostSlot::at(i);
    if (host && reinterpret_cast<PF_ProgPtr>(host) == effect_ref) return host;
  }
  return nullptr;
}

CallResult HostServices::call(const EntryFunction& entry, PF_Cmd command, PF_ParamDef* params[],
                              PF_LayerDef* output, void* extra, const InDataEdit& edit,
                              PF_OutData* out_copy) {
  PF_InData in;
  OutDataBlock out;
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    in = in_;
    out.data = out_;
  }
  // The out-data starts with the global handle the host holds: an edit of
  // this call's in-data must not become the host's handle after it.
  out.data.global_data = in.global_data;
  if (edit) edit(in);
  // Taken after the edit, so an edited sequence handle is what the effect sees in both structures.
  out.data.sequence_data = in.sequence_data;
  // The return message is zeroed and the guard refilled before each call, so the checks below see
  // only this call's writes.
  std::memset(out.data.return_msg, 0, sizeof out.data.return_msg);
  std::memset(out.guard, kGuardFill, sizeof out.guard);

  // The region is registered with strings_ only for the length of the entry call.
  strings_.add_region(out.data.return_msg, sizeof out.data.return_msg);
  const PF_Err err = entry(command, &in, &out.data, params, output, extra);
  strings_.remove_region(out.data.return_msg);

  const std::string what = "command " + std::to_string(command);
  for (unsigned char b : out.guard)
    if (b != kGuardFill) {
      log_.violation(what + " wrote past the end of the return message");
      break;
    }
  for (const std::string& suite : suites_.take_unreleased())
    log_.violation(what + " did not release suite " + suite);
  for (const std::string& handle : handles_.take_unbalanced_locks())
    log_.violation(what + " left handle " + handle);
  for (const CallCheck& check : call_checks_) check(what);
  if (CheckoutServer* server = checkout_server_.load()) server->check_command(what);

  CallResult result{err, {}};
  // With no NUL anywhere in the buffer, the last byte is overwritten so the copy into
  // result.message stays within bounds.
  if (std::memchr(out.data.return_msg, '\0', sizeof out.data.return_msg) == nullptr) {
    log_.violation(what + " left an unterminated return message");
    out.data.return_msg[sizeof out.data.return_msg - 1] = '\0';
  }
  result.message = out.data.return_msg;
  if (!result.message.empty()) log_.message(result.message);

  if (out_copy) *out_copy = out.data;
  std::lock_guard<std::mutex> lock(state_mutex_);
  out_ = out.data;
  // The global handle the effect returned becomes the one the next call's in-data carries.
  in_.global_data = out.data.global_data;
  return result;
}

CallResult HostServices::setup_params(const EntryFunction& entry) {
  // The registry and num_params are reset so verify_setup counts only what this call adds.
  params_.begin_setup();
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    out_.num_params = 0;
  }
  CallResult result = call(entry, PF_Cmd_PARAMS_SETUP);
  // A command that returned an error is passed back without checking its parameters.
  if (result.err != PF_Err_NONE) return result;
  // out_data() takes the lock itself, which call() has already released.
  if (const PF_Err err = params_.verify_setup(out_data().num_params); err != PF_Err_NONE) {
    result.err = err;
    result.message = params_.error();
    log_.message("parameter set-up refused: " + params_.error());
  }
  return result;
}

PF_InData HostServices::in_data() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return in_;
}

PF_OutData HostServices::out_data() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return out_;
}

}  // namespace fxhost
