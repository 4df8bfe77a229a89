// fxhost render as a user runs it, with the rendering stand-in plug-in:
// which files a run of frames leaves, what it prints, each depth read back
// from its file, a part of the output against the whole, and what it
// refuses.
#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

const std::string kRenderer = TEST_PLUGIN_RENDER;
const std::string kPhoto = std::string(EXAMPLES) + "/photo.png";

// A 12-frame composition holding the photo as the effect's layer.
std::string write_scene(const std::string& folder) {
  const std::string path = folder + "/s.json";
  std::ofstream(path) << R"({ "format": "fxhost-scene", "version": 1, "effect": "Test Plugin",
    "composition": { "width": 64, "height": 36, "fps": 25, "frames": 12, "depth": 8 },
    "layers": [ { "name": "Photo", "kind": "footage", "image": ")"
                      << kPhoto << R"(" } ],
    "effect_layer": "Photo" })";
  return path;
}

struct Image {
  int width = 0, height = 0;
  std::vector<double> rgba;  // in the file's own units
  OIIO::TypeDesc type;
};

// Four channels; a file without alpha is opaque (read as float).
Image read_image(const std::string& path, bool native) {
  auto file = OIIO::ImageInput::open(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  const OIIO::ImageSpec& layout = file->spec();
  Image image{layout.width, layout.height, {}, layout.format};
  const int channels = layout.nchannels;
  const std::size_t count = std::size_t(image.width) * image.height * channels;
  const OIIO::TypeDesc as = native ? image.type : OIIO::TypeDesc::FLOAT;
  std::vector<unsigned char> bytes(count * as.size());
  if (!file->read_image(0, 0, 0, channels, as, bytes.data()))
    throw std::runtime_error("cannot read the pixels of " + path);
  for (std::size_t i = 0; i < count; ++i) {
    if (as == OIIO::TypeDesc::UINT8) {
      image.rgba.push_back(bytes[i]);
    } else if (as == OIIO::TypeDesc::UINT16) {
      std::uint16_t v;
      std::memcpy(&v, &bytes[i * 2], 2);
      image.rgba.push_back(v);
    } else {
      float v;
      std::memcpy(&v, &bytes[i * 4], 4);
      image.rgba.push_back(v);
    }
    if (channels == 3 && i % 3 == 2) image.rgba.push_back(1.0);
  }
  return image;
}

TEST(FxhostRender, ARangeWithAFailingFrameWritesTheOthersAndCountsTheFailure) {
  const std::string folder = new_folder("fxhost_render_");
  setenv("TEST_PLUGIN_FAIL_FRAME", "2", 1);
  const FxhostRun run = run_fxhost(
      {"render", kRenderer, write_scene(folder), "-o", folder + "/out_#.png", "--frames", "0-3"});
  unsetenv("TEST_PLUGIN_FAIL_FRAME");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(entries(folder),
            (std::vector<std::string>{"out_00.png", "out_01.png", "out_03.png", "s.json"}));
  EXPECT_EQ(run.err,
            "fxhost: frame 2 failed (error 512, internal structure damaged): frame refused\n"
            "fxhost: 1 of 4 frames failed\n");
  // Not a terminal: a line per frame, each with its time and the time left.
  const std::regex progress(
      "frame 0, 1 of 4: \\d+\\.\\d\\d s, about \\d+\\.\\d\\d s left\n"
      "frame 1, 2 of 4: \\d+\\.\\d\\d s, about \\d+\\.\\d\\d s left\n"
      "frame 2, 3 of 4: \\d+\\.\\d\\d s, about \\d+\\.\\d\\d s left\n"
      "frame 3, 4 of 4: \\d+\\.\\d\\d s\n"
      "info: frame 3\ninfo: depth 8\n");
  EXPECT_TRUE(std::regex_match(run.out, progress)) << run.out;
}

// Why no pseudo-terminal can be opened here (a container without /dev/pts),
// or nothing when one can.
std::string no_pseudo_terminal() {
  int controller = -1;
  int terminal = -1;
  if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0)
    return std::string("no pseudo-terminal can be opened here: ") + std::strerror(errno);
  close(terminal);
  close(controller);
  return "";
}

// Standard output on a terminal; what the terminal received.
std::string run_on_terminal(const std::vector<std::string>& args) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) throw std::runtime_error("no terminal");
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(FXHOST)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(FXHOST, argv.data());
    _exit(127);
  }
  std::string received;
  char block[4096];
  for (ssize_t n; (n = read(terminal, block, sizeof block)) > 0;) received.append(block, n);
  close(terminal);
  waitpid(child, nullptr, 0);
  return received;
}

TEST(FxhostRender, OnATerminalTheProgressIsOneLineRewrittenInPlace) {
  if (const std::string why = no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  const std::string folder = new_folder("fxhost_render_");
  const std::string received = run_on_terminal(
      {"render", kRenderer, write_scene(folder), "-o", folder + "/f#.png", "--frames", "4-6"});
  // The terminal turns each line end into a carriage return and a line end.
  const std::regex in_place(
      "\\rframe 4, 1 of 3: [^\\r\\n]* left\\x1b\\[K"
      "\\rframe 5, 2 of 3: [^\\r\\n]* left\\x1b\\[K"
      "\\rframe 6, 3 of 3: \\d+\\.\\d\\d s\\x1b\\[K\\r\\n"
      "info: frame 6\\r\\ninfo: depth 8\\r\\n");
  EXPECT_TRUE(std::regex_match(received, in_place)) << ::testing::PrintToString(received);
}

// The stand-in swaps red and blue of the photo; each depth's file holds
// what the photo's channels become at that depth.
struct Depth {
  std::string name;
  std::string depth;
  std::string extension;
  OIIO::TypeDesc type;
};

class RenderedDepth : public ::testing::TestWithParam<Depth> {};

TEST_P(RenderedDepth, ReadsBackAsThePhotoAtThatDepth) {
  const Depth& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  const std::string out = folder + "/frame" + c.extension;
  const FxhostRun run =
      run_fxhost({"render", kRenderer, write_scene(folder), "-o", out, "--depth", c.depth});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.find("info: depth " + c.depth + "\n") != std::string::npos) << run.out;
  const Image photo = read_image(kPhoto, false);
  const Image frame = read_image(out, true);
  EXPECT_EQ(frame.type, c.type);
  ASSERT_EQ(frame.width, photo.width);
  ASSERT_EQ(frame.height, photo.height);
  for (std::size_t p = 0; p < photo.rgba.size() / 4; ++p)
    for (int i = 0; i < 4; ++i) {
      const double v = photo.rgba[p * 4 + (i == 3 ? 3 : 2 - i)];
      const double expected = c.depth == "8" ? std::lround(v * 255)
                              : c.depth == "16"
                                  ? std::lround(std::lround(v * 32768) * 65535.0 / 32768)
                                  : v;
      ASSERT_EQ(frame.rgba[p * 4 + i], expected) << "pixel " << p << " channel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderedDepth,
                         ::testing::Values(Depth{"png_8", "8", ".png", OIIO::TypeDesc::UINT8},
                                           Depth{"png_16", "16", ".png", OIIO::TypeDesc::UINT16},
                                           Depth{"exr_float", "32", ".exr", OIIO::TypeDesc::FLOAT},
                                           Depth{"tiff_float", "32", ".tif",
                                                 OIIO::TypeDesc::FLOAT}),
                         CaseName());

TEST(FxhostRender, ARegionIsTheCropOfTheWholeFrame) {
  const std::string folder = new_folder("fxhost_render_");
  const std::string scene = write_scene(folder);
  ASSERT_EQ(run_fxhost({"render", kRenderer, scene, "-o", folder + "/whole.png"}).status, 0);
  const FxhostRun run =
      run_fxhost({"render", kRenderer, scene, "-o", folder + "/part.png", "--region", "10,5,20,9"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Image whole = read_image(folder + "/whole.png", true);
  const Image part = read_image(folder + "/part.png", true);
  ASSERT_EQ(part.width, 20);
  ASSERT_EQ(part.height, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 20; ++x)
      for (int i = 0; i < 4; ++i)
        ASSERT_EQ(part.rgba[(std::size_t(y) * 20 + x) * 4 + i],
                  whole.rgba[(std::size_t(y + 5) * whole.width + x + 10) * 4 + i])
            << x << ", " << y;
}

// Downsampled, a layer keeps at least a pixel each way: the 64 x 36 photo at
// a 64th is one pixel, and at a 10th 7 x 4 (its size divided, rounded up).
// The host hands the effect the layer at that size, each pixel the mean of
// the photo's pixels it covers: the stand-in's output is that, red and blue
// swapped, to within the 8-bit rounding of the world and the file.
TEST(FxhostRender, ADownsampledLayerIsRoundedUpToWholePixelsAndHandedAtThatSize) {
  const Image photo = read_image(kPhoto, false);
  for (const auto& [factor, width, height] :
       {std::tuple{64, 1, 1}, std::tuple{10, 7, 4}, std::tuple{2, 32, 18}}) {
    SCOPED_TRACE(factor);
    const std::string folder = new_folder("fxhost_render_");
    std::ifstream original(write_scene(folder));
    nlohmann::json scene = nlohmann::json::parse(original);
    scene["composition"]["downsample"] = {factor, factor};
    std::ofstream(folder + "/s.json") << scene.dump();
    const FxhostRun run =
        run_fxhost({"render", kRenderer, folder + "/s.json", "-o", folder + "/small.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Image small = read_image(folder + "/small.png", true);
    ASSERT_EQ(small.width, width);
    ASSERT_EQ(small.height, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double mean[4] = {};
        int count = 0;
        for (int v = y * factor; v < std::min((y + 1) * factor, photo.height); ++v)
          for (int u = x * factor; u < std::min((x + 1) * factor, photo.width); ++u, ++count)
            for (int i = 0; i < 4; ++i)
              mean[i] += photo.rgba[(std::size_t(v) * photo.width + u) * 4 + i];
        const double* out = &small.rgba[(std::size_t(y) * width + x) * 4];
        for (const auto& [file, source] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 0}})
          EXPECT_NEAR(out[file], 255.0 * mean[source] / count, 1.0)
              << "channel " << file << " at " << x << ", " << y;
      }
  }
}

TEST(FxhostRender, AFrameWhoseFileCannotBeWrittenLeavesNoFile) {
  const std::string folder = new_folder("fxhost_render_");
  const std::string out = folder + "/big.exr";
  const FxhostRun run = run_fxhost({"render", kRenderer, write_scene(folder), "-o", out}, {100});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fxhost: frame 0 failed: " + out + ": file too large\nfxhost: 1 of 1 frames failed\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"s.json"});
}

// fxhost started without waiting for it, its output thrown away.
pid_t start_fxhost(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no fork");
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(FXHOST)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(FXHOST, argv.data());
    _exit(127);
  }
  return child;
}

// Blocks until a file whose name starts with a dot appears in the watched
// folder: a file being written. False after 60 s without one.
bool hidden_file_appears(int watch) {
  alignas(inotify_event) char events[4096];
  pollfd ready{watch, POLLIN, 0};
  while (poll(&ready, 1, 60000) > 0) {
    const ssize_t n = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && event->name[0] == '.') return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

// Stopped while it writes a frame, fxhost leaves no part of it: the frames
// it wrote are whole, the one in flight is gone, and it exits as a shell
// expects of a command stopped by the signal (128 + its number).
class InterruptedRender : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedRender, LeavesWholeFramesOnlyAndExitsWithTheSignal) {
  const std::string folder = new_folder("fxhost_render_");
  const std::string scene = write_scene(folder);
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  const pid_t child =
      start_fxhost({"render", kRenderer, scene, "-o", folder + "/f_#.exr", "--frames", "0-11"});
  const bool writing = hidden_file_appears(watch);
  kill(child, GetParam());
  close(watch);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(writing) << "no frame was written";
  for (const std::string& name : entries(folder)) {
    EXPECT_NE(name[0], '.') << name;
    if (name != "s.json" && name[0] != '.') {
      EXPECT_EQ(read_image(folder + "/" + name, false).width, 64) << name;
    }
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRender, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT ? "interrupt" : "terminate");
                         });

// What the process wrote to standard error, less the sanitizer's own
// warnings of allocations it refused.
std::string without_sanitizer_lines(const std::string& text) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    if (text.compare(start, 2, "==") != 0) kept += text.substr(start, end - start);
    start = end;
  }
  return kept;
}

// A layer whose pixels alone outgrow the memory the host has: the frame
// fails with the reason, and the effect is still taken down in order.
TEST(FxhostRender, AFrameLargerThanTheMemoryFailsWithTheReason) {
  const std::string folder = new_folder("fxhost_render_");
  const std::string scene = folder + "/big.json";
  std::ofstream(scene) << R"({ "format": "fxhost-scene", "version": 1,
    "effect": "Tolvek Ondrafel Pro",
    "composition": { "width": 30000, "height": 30000, "fps": 25, "frames": 1, "depth": 32 },
    "layers": [ { "name": "Solid", "kind": "solid", "width": 30000, "height": 30000,
                  "color": [1, 0.5, 0.25] } ],
    "effect_layer": "Solid" })";
  FxhostLimits limits;
  limits.max_memory_bytes = 4L << 30;
  const FxhostRun run =
      run_fxhost({"render", ONDRAFEL_PLUGIN, scene, "-o", folder + "/big.exr"}, limits);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(without_sanitizer_lines(run.err),
            "fxhost: frame 0 failed (error 4, out of memory)\nfxhost: 1 of 1 frames failed\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"big.json"});
}

struct Refused {
  std::string name;
  std::vector<std::string> options;
  int status;
  std::string error;  // the start of its first line
};

class RefusedRender : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedRender, ExitsWithTheReason) {
  const Refused& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  std::vector<std::string> args{"render", kRenderer, write_scene(folder)};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const FxhostRun run = run_fxhost(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << run.err;
  EXPECT_EQ(entries(folder), std::vector<std::string>{"s.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRender,
    ::testing::Values(
        Refused{"float_png",
                {"-o", "x.png", "--depth", "32"},
                2,
                "fxhost: -o: a PNG file holds 8 or 16 bits"},
        Refused{"unknown_format", {"-o", "x.jpg"}, 2, "fxhost: --output: choose a file ending"},
        Refused{"range_without_number",
                {"-o", "x.png", "--frames", "0-2"},
                2,
                "fxhost: -o: a range of frames needs # in OUT"},
        Refused{"frame_and_frames",
                {"-o", "x#.png", "--frame", "1", "--frames", "0-2"},
                2,
                "fxhost: --frame excludes --frames"},
        Refused{"backward_range",
                {"-o", "x#.png", "--frames", "3-1"},
                2,
                "fxhost: --frames: 3-1: the last frame comes before the first"},
        Refused{"depth_of_twelve", {"-o", "x.png", "--depth", "12"}, 2, "fxhost: --depth: "},
        Refused{"region_of_three",
                {"-o", "x.png", "--region", "1,2,3"},
                2,
                "fxhost: --region: expected x,y,w,h"},
        Refused{"region_of_no_width",
                {"-o", "x.png", "--region", "0,0,0,5"},
                2,
                "fxhost: --region: expected x,y,w,h"},
        Refused{"region_beyond_the_layer",
                {"-o", "x.png", "--region", "60,0,10,10"},
                1,
                "fxhost: --region: not inside the layer's output of 64 x 36 pixels\n"},
        Refused{"frame_beyond_the_composition",
                {"-o", "x#.png", "--frames", "10-12"},
                1,
                "fxhost: frame 12 is not in the composition (0 to 11)\n"}),
    CaseName());

}  // namespace
