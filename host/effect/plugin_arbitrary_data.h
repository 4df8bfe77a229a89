#pragma once
// Arbitrary data reached through the effect's arbitrary-data callback
// command, one selector per operation.
#include "host/core/call_result.h"
#include "host/effect/arbitrary_data.h"
#include "host/host_services.h"

namespace fxhost {

class PluginArbitraryData : public ArbitraryData {
 public:
  // The effect reached through `entry` on `host`.
  PluginArbitraryData(HostServices& host, EntryFunction entry)
      : host_(host), entry_(std::move(entry)) {}

  PF_Handle make_new(int index);
  PF_Handle copy(int index, PF_Handle source) override;
  void dispose(int index, PF_Handle handle) override;
  PF_Handle interpolate(int index, PF_Handle left, PF_Handle right, double t) override;
  bool equal(int index, PF_Handle a, PF_Handle b) override;
  std::vector<std::uint8_t> flatten(int index, PF_Handle handle) override;

  // Never throws for a refusal: the effect's message (and its code, when not
  // 0) go to `message`, and the handle is what the effect made, if anything.
  PF_Handle unflatten(int index, const std::vector<std::uint8_t>& bytes,
                      std::string& message) override;

  // The effect's result code and message of the last operation.
  PF_Err last_result() const { return last_result_; }
  const std::string& last_message() const { return last_message_; }

 private:
  struct Request;
  // Sends the request for the parameter at `index`, with the reference
  // constant the effect gave that parameter.
  CallResult send(int index, Request& request);
  void run(int index, Request& request, const char* what);

  HostServices& host_;
  EntryFunction entry_;
  PF_Err last_result_ = PF_Err_NONE;
  std::string last_message_;
};

}  // namespace fxhost
