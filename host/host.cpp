#include "host/host.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "host/host_error.h"

namespace fxhost {

namespace {
std::atomic<Host*> live_host{nullptr};

// The host checks these bytes behind the return message after every call.
constexpr std::size_t kGuardBytes = 64;
constexpr unsigned char kGuardFill = 0x5C;

struct OutDataBlock {
  PF_OutData data;
  unsigned char guard[kGuardBytes];
};

PF_Handle util_new_handle(A_u_long size) {
  Host& h = Host::current();
  if (h.faults().take("host_new_handle")) return nullptr;
  return h.handles().create(size);
}
void* util_lock_handle(PF_Handle handle) {
  Host& h = Host::current();
  if (h.faults().take("host_lock_handle")) return nullptr;
  return h.handles().lock(handle);
}
void util_unlock_handle(PF_Handle handle) { Host::current().handles().unlock(handle); }
void util_dispose_handle(PF_Handle handle) { Host::current().handles().dispose(handle); }
A_u_long util_get_handle_size(PF_Handle handle) {
  return static_cast<A_u_long>(Host::current().handles().size_of(handle));
}
A_long util_sprintf(char* buffer, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = Host::current().strings().vformat("sprintf", buffer, size, format, args);
  va_end(args);
  return n;
}
A_long util_strcpy(char* dst, std::size_t size, const char* src) {
  return Host::current().strings().copy("strcpy", dst, size, src);
}
PF_Err inter_add_param(PF_ProgPtr, A_long index, PF_ParamDefPtr def) {
  Host& h = Host::current();
  if (auto code = h.faults().take("add_param")) return *code;
  return h.params().add_param(index, def);
}
PF_Err inter_register_ui(PF_ProgPtr, PF_CustomUIInfo* info) {
  Host& h = Host::current();
  if (auto code = h.faults().take("register_ui")) return *code;
  return h.params().register_ui(info);
}
A_long ansi_sprintf(char* buffer, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n =
      Host::current().strings().vformat("PF ANSI Suite sprintf", buffer, size, format, args);
  va_end(args);
  return n;
}
A_long ansi_strcpy(char* dst, std::size_t size, const char* src) {
  return Host::current().strings().copy("PF ANSI Suite strcpy", dst, size, src);
}
}  // namespace

Host::Host(const std::string& plugin_path)
    : handles_(log_),
      suites_(log_, faults_),
      strings_(log_, faults_),
      aegp_(suites_, faults_, log_),
      preferences_(suites_, faults_),
      library_(plugin_path),
      arbitrary_(*this),
      params_([this](std::size_t index, PF_Handle h) { arbitrary_.dispose(static_cast<int>(index), h); }) {
  Host* expected = nullptr;
  if (!live_host.compare_exchange_strong(expected, this))
    throw HostError("another host is already running in this process");
  SuiteBroker::set_active(&suites_);
  utils_.host_new_handle = util_new_handle;
  utils_.host_lock_handle = util_lock_handle;
  utils_.host_unlock_handle = util_unlock_handle;
  utils_.host_dispose_handle = util_dispose_handle;
  utils_.host_get_handle_size = util_get_handle_size;
  utils_.sprintf = util_sprintf;
  utils_.strcpy = util_strcpy;
  serve_suites();

  in_.inter.add_param = inter_add_param;
  in_.inter.register_ui = inter_register_ui;
  in_.utils = &utils_;
  in_.pica_basicP = suites_.basic();
  in_.version = {13, 0};
  in_.quality = PF_Quality_HI;
  in_.downsample_x = {1, 1};
  in_.downsample_y = {1, 1};
  in_.pixel_aspect_ratio = {1, 1};
  in_.time_scale = 30;
  in_.time_step = 1;
  in_.local_time_step = 1;
}

Host::~Host() {
  SuiteBroker::set_active(nullptr);
  live_host.store(nullptr);
}

Host& Host::current() {
  Host* h = live_host.load();
  if (!h) throw HostError("no host is running");
  return *h;
}

void Host::serve_suites() {
  ansi_.sprintf = ansi_sprintf;
  ansi_.strcpy = ansi_strcpy;
  suites_.serve(kPFANSISuite, kPFANSISuiteVersion1, &ansi_);
}

CallResult Host::call(PF_Cmd command, PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
  PF_InData in;
  OutDataBlock out;
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    in = in_;
    out.data = out_;
  }
  out.data.global_data = in.global_data;
  std::memset(out.data.return_msg, 0, sizeof out.data.return_msg);
  std::memset(out.guard, kGuardFill, sizeof out.guard);

  strings_.add_region(out.data.return_msg, sizeof out.data.return_msg);
  const PF_Err err = library_.entry_point()(command, &in, &out.data, params, output, extra);
  strings_.remove_region(out.data.return_msg);

  const std::string what = "command " + std::to_string(command);
  for (unsigned char b : out.guard)
    if (b != kGuardFill) {
      log_.violation(what + " wrote past the end of the return message");
      break;
    }
  for (const std::string& suite : suites_.take_unreleased())
    log_.violation(what + " did not release suite " + suite);

  CallResult result{err, {}};
  if (std::memchr(out.data.return_msg, '\0', sizeof out.data.return_msg) == nullptr) {
    log_.violation(what + " left an unterminated return message");
    out.data.return_msg[sizeof out.data.return_msg - 1] = '\0';
  }
  result.message = out.data.return_msg;
  if (!result.message.empty()) log_.message(result.message);

  std::lock_guard<std::mutex> lock(state_mutex_);
  out_ = out.data;
  in_.global_data = out.data.global_data;
  return result;
}

CallResult Host::setup_params() {
  params_.begin_setup();
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    out_.num_params = 0;
  }
  CallResult result = call(PF_Cmd_PARAMS_SETUP);
  if (result.err != PF_Err_NONE) return result;
  if (const PF_Err err = params_.verify_setup(out_data().num_params); err != PF_Err_NONE) {
    result.err = err;
    result.message = params_.error();
    log_.message("parameter set-up refused: " + params_.error());
  }
  return result;
}

std::unique_ptr<EffectInstance> Host::make_instance() {
  return std::make_unique<EffectInstance>(params_, arbitrary_);
}

PF_OutData Host::out_data() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return out_;
}

PF_InData Host::in_data() const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return in_;
}

}  // namespace fxhost
