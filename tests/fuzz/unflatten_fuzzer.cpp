// Feeds arbitrary bytes to the grid parameter's unflatten request, as a host
// loading a damaged project would. Besides the sanitizers' findings, a
// handle left locked, leaked or misused, or a grid that does not survive
// being stored again, aborts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "plugin/command_table.h"
#include "plugin/grid/arbitrary_callback.h"
#include "sdk/pf_arb.h"
#include "support/table_entry.h"
#include "surface/control_point_grid.h"

namespace {

PF_ArbParamsExtra request(PF_FunctionSelector selector) {
  PF_ArbParamsExtra extra;
  std::memset(&extra, 0, sizeof extra);
  extra.which_function = selector;
  extra.refconPV = reinterpret_cast<void*>(kGridArbRefcon);
  return extra;
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "finding: %s\n", why.c_str());
  std::abort();
}

struct Session {
  fxhost::HostServices host;
  CommandTable table;
  std::string message;       // the return message of the last call
  std::set<PF_Handle> held;  // handles the host was given and still owns

  Session() { table.add(PF_Cmd_ARBITRARY_CALLBACK, handle_arbitrary_callback); }

  PF_Err send(PF_ArbParamsExtra& extra) {
    const fxhost::CallResult result =
        host.call(entry_of(table), PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &extra);
    message = result.message;
    return result.err;
  }

  // Rules the host noticed broken, handles left locked or leaked, handles
  // the host holds but the effect disposed.
  void check() {
    for (const std::string& broken : host.log().violations()) fail(broken);
    for (PF_Handle handle : host.handles().live()) {
      if (host.handles().lock_count(handle) != 0) fail("a handle is still locked");
      if (!held.count(handle)) fail("a handle leaked");
    }
    for (PF_Handle handle : held)
      if (!host.handles().is_live(handle)) fail("a handle the host holds was disposed");
  }

  PF_Err call(PF_ArbParamsExtra& extra) {
    const PF_Err err = send(extra);
    check();
    return err;
  }

  PF_Handle unflatten(const std::uint8_t* data, std::size_t size, PF_Err& err) {
    PF_Handle handle = nullptr;
    PF_ArbParamsExtra extra = request(PF_Arbitrary_UNFLATTEN_FUNC);
    extra.u.unflatten_func_params.buf_sizeLu = static_cast<A_u_long>(size);
    extra.u.unflatten_func_params.flat_dataPV = data;
    extra.u.unflatten_func_params.arbPH = &handle;
    // The handle is the host's once given, whatever the result.
    err = send(extra);
    if (!handle) fail("unflatten gave no handle");
    held.insert(handle);
    check();
    return handle;
  }

  std::vector<std::uint8_t> flatten(PF_Handle handle) {
    A_u_long size = 0;
    PF_ArbParamsExtra sizing = request(PF_Arbitrary_FLAT_SIZE_FUNC);
    sizing.u.flat_size_func_params.arbH = handle;
    sizing.u.flat_size_func_params.flat_data_sizePLu = &size;
    if (call(sizing) != PF_Err_NONE) fail("a grid read back has no stored size");
    std::vector<std::uint8_t> bytes(size);
    PF_ArbParamsExtra writing = request(PF_Arbitrary_FLATTEN_FUNC);
    writing.u.flatten_func_params = {handle, size, bytes.data()};
    if (call(writing) != PF_Err_NONE) fail("a grid read back cannot be stored");
    return bytes;
  }

  void dispose(PF_Handle handle) {
    PF_ArbParamsExtra extra = request(PF_Arbitrary_DISPOSE_FUNC);
    extra.u.dispose_func_params.arbH = handle;
    held.erase(handle);
    call(extra);
  }

  const ControlPointGrid& grid(PF_Handle handle) {
    return *static_cast<const ControlPointGrid*>(host.handles().peek(handle));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session;
  PF_Err err = PF_Err_NONE;
  PF_Handle first = session.unflatten(data, size, err);
  const bool accepted = err == PF_Err_NONE && session.message.empty();
  if (accepted) {
    // What was read must store and read back to the same grid.
    const std::vector<std::uint8_t> stored = session.flatten(first);
    PF_Handle second = session.unflatten(stored.data(), stored.size(), err);
    if (err != PF_Err_NONE || !session.message.empty()) fail("a stored grid does not read back");
    for (const OD_Cp& cell : session.grid(first).cells)
      for (const CpHandle& h : cell.handles)
        if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z))
          fail("a coordinate that is not finite was accepted");
    // Bit for bit, so that signed zeros and denormals are kept too.
    if (std::memcmp(&session.grid(first), &session.grid(second), sizeof(ControlPointGrid)) != 0)
      fail("a grid changed on the way");
    session.dispose(second);
  }
  session.dispose(first);
  return 0;
}
