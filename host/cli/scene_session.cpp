/*
 * Implements SceneSession. The constructor reads and parses the scene file, runs global set-up and
 * parameter set-up, reads the scene against the parameters, loads it into the composition and a
 * new AppliedEffect, then runs sequence set-up at the chosen frame. Tear-down runs in reverse
 * order, with the effect destroyed before global set-down; it happens in finish, in the
 * destructor, and when the constructor fails part-way. Failures of the host itself build up in its
 * log, and two counters remember how much of the log has been taken, so each message and failure
 * is reported once.
 */
#include "host/cli/scene_session.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/cli/files.h"
#include "host/cli/visible_text.h"
#include "host/core/failure_text.h"
#include "host/core/host_error.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_loader.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"
#include "host/scene/scene_writer.h"

namespace fxhost::cli {

namespace {

std::string folder_of(const std::string& file) {
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  // A bare name such as "scene.json" gives ".", so the reader and the writer always receive a
  // folder.
  return parent.empty() ? "." : parent.string();
}

// A scene's refusal as the host's one-line failure naming the file.
template <typename Step>
auto scene_error_of(const std::string& file, Step step) {
  try {
    // The step's own result is returned, whether it is a document, a Scene or the dummy 0 of a
    // step that has no result.
    return step();
  } catch (const SceneError& e) {
    throw HostError(file + ": " + e.what());
  }
}

}  // namespace

SceneSession::SceneSession(const std::string& plugin, const std::string& file, A_long frame)
    : file_(file), frame_(frame), host_(plugin) {
  // Global tear-down must run before the library goes, also when set-up
  // fails half-way (an effect's threads must stop before it is unloaded).
  try {
    // The file is read and parsed before global set-up, so a malformed file stops the command
    // before the effect runs.
    const std::vector<std::uint8_t> bytes = read_input_file(file, kSceneFileLimit);
    const Json document = scene_error_of(
        file, [&] { return parse_scene_text(std::string(bytes.begin(), bytes.end())); });
    const CallResult global = host_.call(PF_Cmd_GLOBAL_SETUP);
    // This is set before the result is checked, so a global set-up that returned an error still
    // gets its set-down.
    global_set_up_ = true;
    // A call that succeeds but leaves no global data also counts as a failure.
    if (global.err != PF_Err_NONE || !host_.out_data().global_data)
      throw HostError("global set-up failed" + failure_detail(global, kNoGlobalData));
    const CallResult params = host_.setup_params();
    if (params.err != PF_Err_NONE)
      throw HostError("parameter set-up failed" + failure_detail(params));
    const PF_PluginResource& resource = host_.library().resource();
    const Scene scene = scene_error_of(file, [&] {
      return read_scene(document, host_.params(), {resource.name, resource.match_name},
                        folder_of(file));
    });
    // The frame range is known only once the scene is read: 48 frames allows 0 to 47.
    if (frame < 0 || frame >= scene.composition.frames)
      throw HostError("frame " + std::to_string(frame) + " is not in the composition (0 to " +
                      std::to_string(scene.composition.frames - 1) + ")");
    effect_ = std::make_unique<AppliedEffect>(host_.services(), host_.library().entry_point(),
                                              host_.arbitrary());
    scene_error_of(file, [&] {
      load_scene(scene, host_.composition(), *effect_, host_.arbitrary());
      return 0;
    });
    fail_on(effect_->set_up(frame), "sequence set-up");
  } catch (...) {
    // A destructor does not run for a constructor that throws, so the same tear-down in the same
    // order is repeated here before rethrowing.
    effect_.reset();
    take_down_global();
    throw;
  }
}

SceneSession::~SceneSession() {
  effect_.reset();
  take_down_global();
}

void SceneSession::take_down_global() {
  // Clearing the flag means finish and the destructor together call set-down only once.
  if (global_set_up_) host_.call(PF_Cmd_GLOBAL_SETDOWN);
  global_set_up_ = false;
}

void SceneSession::fail_on(const CallResult& result, const std::string& what) {
  // A message from the effect fails the call even when err is PF_Err_NONE.
  if (result.err != PF_Err_NONE || !result.message.empty())
    throw HostError(what + " failed" + failure_detail(result));
  if (const auto failure = take_failure()) throw HostError(what + " failed: " + *failure);
}

std::optional<std::string> SceneSession::take_failure() {
  const std::vector<std::string> failures = host_.log().failures();
  // With 3 failures logged and 1 taken, failures[1] is returned and the count moves to 3.
  if (failures_taken_ >= failures.size()) return std::nullopt;
  const std::string first = failures[failures_taken_];
  failures_taken_ = failures.size();
  return first;
}

void SceneSession::save(const std::string& out, bool force) {
  if (const auto failure = take_failure()) throw HostError(*failure);
  const std::string text =
      write_scene(host_.composition(), *effect_, host_.arbitrary(), host_.library().resource().name,
                  folder_of(file_), folder_of(out))
          .dump(2);
  write_output_file(out, text + "\n", force);
}

std::vector<std::string> SceneSession::take_messages(const std::string& shown_elsewhere) {
  const std::vector<std::string> messages = host_.log().messages();
  std::vector<std::string> fresh;
  // The counter also moves past a skipped message, so a message equal to shown_elsewhere is
  // dropped for good rather than held back.
  for (; messages_shown_ < messages.size(); ++messages_shown_)
    if (messages[messages_shown_] != shown_elsewhere) fresh.push_back(messages[messages_shown_]);
  return fresh;
}

void SceneSession::show(const std::vector<std::string>& messages) {
  for (const std::string& m : messages)
    std::fprintf(stderr, "fxhost: message: %s\n", visible_text(m).c_str());
}

int SceneSession::finish() {
  // The effect and global set-down go first, so anything they log is shown too.
  effect_.reset();
  take_down_global();
  show(take_messages());
  int status = 0;
  if (const auto failure = take_failure()) {
    std::fprintf(stderr, "fxhost: %s\n", visible_text(*failure).c_str());
    status = 1;
  }
  for (const std::string& v : host_.log().violations()) {
    std::fprintf(stderr, "fxhost: host rule broken: %s\n", visible_text(v).c_str());
    status = 1;
  }
  return status;
}

}  // namespace fxhost::cli
