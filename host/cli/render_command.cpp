#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/frame_list.h"
#include "host/cli/progress.h"
#include "host/cli/scene_session.h"
#include "host/cli/visible_text.h"
#include "host/core/failure_text.h"
#include "host/core/host_error.h"
#include "host/render/encoded_image.h"
#include "host/render/info_panel.h"
#include "host/render/output_world.h"
#include "host/render/smart_render.h"

namespace fxhost::cli {

namespace {

bool inside(const PF_Rect& inner, const PF_Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// What a frame shows of which the effect renders nothing (its layer off the
// composition, say): the requested rectangle, clear.
std::unique_ptr<OutputWorld> clear_frame(const PF_Rect& request, int depth) {
  auto world = std::make_unique<OutputWorld>(request, depth, PF_RationalScale{1, 1});
  const PF_EffectWorld& pixels = world->world();
  if (pixels.data)
    std::memset(pixels.data, 0, std::size_t(pixels.rowbytes) * std::size_t(pixels.height));
  return world;
}

// Why the frame failed, as it follows "failed"; empty when its file was
// written. `message` is the effect's own, which the failure shows.
std::string render_one(SceneSession& session, A_long frame, const PF_Rect& request, int depth,
                       const std::string& file, bool force, std::string& message) {
  SmartRender& smart = session.host().services().area<SmartRender>();
  FrameOutcome outcome = smart.render(session.effect(), frame, request);
  message = outcome.result.message;
  // Taken whatever the effect answered: it belongs to this frame alone.
  const std::optional<std::string> failure = session.take_failure();
  // Out of memory may come as the code alone: its meaning then says why.
  if (outcome.result.err != PF_Err_NONE || !outcome.result.message.empty())
    return failure_detail(outcome.result);
  // Not the frame the scene asks for.
  if (failure) return ": " + *failure;
  try {
    if (!outcome.output) outcome.output = clear_frame(request, depth);
    write_output_file(file, encode_image(*outcome.output, file), force);
  } catch (const HostError& e) {
    return std::string(": ") + e.what();
  } catch (const std::exception& e) {
    return ": " + file + ": " + failure_text(e);
  }
  return {};
}

}  // namespace

int render(const RenderOptions& options) {
  check_file_names({{"PLUGIN", options.plugin}, {"SCENE", options.scene}, {"-o", options.out}});
  SceneSession session(options.plugin, options.scene, options.frames.first);
  CompositionHost& composition = session.host().composition();
  if (options.depth) composition.edit([&](Composition& c) { c.depth = *options.depth; });
  const Composition comp = composition.composition();
  if (options.frames.last >= comp.frames)
    throw HostError("frame " + std::to_string(options.frames.last) +
                    " is not in the composition (0 to " + std::to_string(comp.frames - 1) + ")");
  if (const std::string problem = image_format_problem(options.out, comp.depth); !problem.empty())
    throw HostError(options.out + ": " + problem);

  SmartRender& smart = session.host().services().area<SmartRender>();
  const PF_Rect whole = smart.whole_output();
  const PF_Rect request = options.region.value_or(whole);
  if (!inside(request, whole))
    throw HostError("--region: not inside the layer's output of " + std::to_string(whole.right) +
                    " x " + std::to_string(whole.bottom) + " pixels");

  // Every frame's file, before the first frame's work: a run refused at its
  // end, frame after frame, would waste it all.
  const int digits = digits_of(comp.frames - 1);
  options.frames.for_each([&](A_long frame) {
    check_output_file(frame_file_name(options.out, frame, digits), options.force);
  });

  const InfoPanel& panel = session.host().services().area<InfoPanel>();
  std::optional<InfoPanel::Lines> info;
  Progress progress(stdout, isatty(STDOUT_FILENO) == 1, options.frames.count());
  FrameCount failed = 0;
  options.frames.for_each([&](A_long frame) {
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    const std::string failure =
        render_one(session, frame, request, comp.depth, frame_file_name(options.out, frame, digits),
                   options.force, message);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (const auto shown = panel.shown(); !shown.empty()) info = shown.back();
    // The host's messages (an expression switched off) as they come, before
    // the frame's failure.
    const std::vector<std::string> messages = session.take_messages(message);
    if (!messages.empty() || !failure.empty()) progress.interrupt();
    SceneSession::show(messages);
    if (!failure.empty()) {
      std::fprintf(stderr, "fxhost: frame %d failed%s\n", frame, visible_text(failure).c_str());
      std::fflush(stderr);
      ++failed;
    }
    progress.frame_done(frame, took.count());
  });
  progress.finish();
  if (info) std::printf("info: %s\ninfo: %s\n", info->first.c_str(), info->second.c_str());
  const int status = session.finish();
  if (failed) {
    std::fprintf(stderr, "fxhost: %lld of %lld frames failed\n", static_cast<long long>(failed),
                 static_cast<long long>(options.frames.count()));
    return 1;
  }
  return status;
}

}  // namespace fxhost::cli
