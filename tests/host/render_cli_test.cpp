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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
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

// A composition of 12 frames (or `frames`) holding the photo (or another
// image) as the effect's layer.
std::string write_scene(const std::string& folder, const std::string& image = kPhoto,
                        long frames = 12) {
  const std::string path = folder + "/s.json";
  write_file(path, R"({ "format": "fxhost-scene", "version": 1, "effect": "Test Plugin",
    "composition": { "width": 64, "height": 36, "fps": 25, "frames": )" +
                       std::to_string(frames) + R"(, "depth": 8 },
    "layers": [ { "name": "Photo", "kind": "footage", "image": ")" +
                       image + R"(" } ],
    "effect_layer": "Photo" })");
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
  if (child == 0) exec_fxhost(args);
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

// The files a render writes, one a frame, each run of # in the name
// replaced by the frame's number padded to the composition's last frame,
// and the last progress line, which counts them.
struct RenderedRun {
  std::string name;
  long composition_frames;
  std::string out;  // the -o name, in the test's folder
  std::vector<std::string> options;
  std::vector<std::string> files;
  std::string last_progress;  // the start of the last line
};

class RenderedFrames : public ::testing::TestWithParam<RenderedRun> {};

TEST_P(RenderedFrames, AreWrittenAFileEach) {
  const RenderedRun& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  std::vector<std::string> args{"render", kRenderer,
                                write_scene(folder, kPhoto, c.composition_frames), "-o",
                                folder + "/" + c.out};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const FxhostRun run = run_fxhost(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> files = c.files;
  files.push_back("s.json");
  EXPECT_EQ(entries(folder), files);
  const std::size_t last = run.out.rfind("\nframe ");
  EXPECT_EQ(run.out.substr(last == std::string::npos ? 0 : last + 1, c.last_progress.size()),
            c.last_progress)
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderedFrames,
    ::testing::Values(
        RenderedRun{
            "one_frame", 12, "f_#.png", {"--frame", "7"}, {"f_07.png"}, "frame 7, 1 of 1: "},
        // A range may be one frame long, and then needs no # for its number.
        RenderedRun{"range_of_one_frame",
                    12,
                    "f_#.png",
                    {"--frames", "1-1"},
                    {"f_01.png"},
                    "frame 1, 1 of 1: "},
        RenderedRun{"range_of_one_frame_in_a_plain_name",
                    12,
                    "one.png",
                    {"--frames", "1-1"},
                    {"one.png"},
                    "frame 1, 1 of 1: "},
        RenderedRun{"range_to_the_last_frame",
                    12,
                    "f_###.png",
                    {"--frames", "9-11"},
                    {"f_009.png", "f_010.png", "f_011.png"},
                    "frame 11, 3 of 3: "},
        // The longest composition the host's clock counts ends at frame
        // 2147483646, one below the largest A_long.
        RenderedRun{"last_frames_of_the_longest_composition",
                    2147483647,
                    "f_#.png",
                    {"--frames", "2147483645-2147483646"},
                    {"f_2147483645.png", "f_2147483646.png"},
                    "frame 2147483646, 2 of 2: "}),
    CaseName());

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
    write_file(folder + "/s.json", scene.dump());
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

// A frame whose file cannot be written fails by itself and leaves no part
// of the file, whether it is the only frame or one of several.
struct UnwrittenFrames {
  std::string name;
  std::string out;  // the -o name, in the test's folder
  std::vector<std::string> options;
  std::vector<std::string> frames;  // the files that fail, in the folder
};

class FileTooLarge : public ::testing::TestWithParam<UnwrittenFrames> {};

TEST_P(FileTooLarge, FailsEachFrameAndLeavesNoFile) {
  const UnwrittenFrames& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  std::vector<std::string> args{"render", kRenderer, write_scene(folder), "-o",
                                folder + "/" + c.out};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const FxhostRun run = run_fxhost(args, {100});
  EXPECT_EQ(run.status, 1);
  std::string err;
  for (std::size_t i = 0; i < c.frames.size(); ++i)
    err += "fxhost: frame " + std::to_string(i) + " failed: " + folder + "/" + c.frames[i] +
           ": file too large\n";
  const std::string count = std::to_string(c.frames.size());
  EXPECT_EQ(run.err, err + "fxhost: " + count + " of " + count + " frames failed\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"s.json"});
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTooLarge,
                         ::testing::Values(UnwrittenFrames{"one_frame", "big.exr", {}, {"big.exr"}},
                                           UnwrittenFrames{
                                               "each_frame_of_a_range",
                                               "big_#.png",
                                               {"--frames", "0-2"},
                                               {"big_00.png", "big_01.png", "big_02.png"}}),
                         CaseName());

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
// expects of a command stopped by the signal (128 + its number), saying why
// in one line.
struct Stop {
  std::string name;
  int signal_number;
  std::string line;
};

class InterruptedRender : public ::testing::TestWithParam<Stop> {};

TEST_P(InterruptedRender, LeavesWholeFramesOnlyAndExitsWithTheSignal) {
  const Stop& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  const std::string scene = write_scene(folder);
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  const StartedFxhost child =
      start_fxhost({"render", kRenderer, scene, "-o", folder + "/f_#.exr", "--frames", "0-11"});
  const bool writing = hidden_file_appears(watch);
  const int killed = kill(child.pid, c.signal_number);
  const int kill_error = errno;
  close(watch);
  std::string err;
  const int status = wait_for_fxhost(child, err);
  ASSERT_EQ(killed, 0) << std::strerror(kill_error);
  ASSERT_TRUE(writing) << "no frame was written";
  for (const std::string& name : entries(folder)) {
    EXPECT_NE(name[0], '.') << name;
    if (name != "s.json" && name[0] != '.') {
      EXPECT_EQ(read_image(folder + "/" + name, false).width, 64) << name;
    }
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal_number);
  EXPECT_EQ(err, c.line);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRender,
                         ::testing::Values(Stop{"interrupt", SIGINT, "fxhost: interrupted\n"},
                                           Stop{"terminate", SIGTERM, "fxhost: terminated\n"},
                                           // A terminal or ssh session that closed.
                                           Stop{"hang_up", SIGHUP, "fxhost: hung up\n"}),
                         CaseName());

// A library's thread at the lowest priority that the library's exit handler
// joins, as the GL driver's shader-cache writer is: on a saturated machine it
// gets no processor, and an exit that waited for it held the run minutes after
// its frames were written. The stand-in's never ends at all; fxhost ends all
// the same once its frames are written, with its frames whole, its standard
// output (a file, so buffered) complete and the status it would have had.
// An exit that waits for the thread is caught by the guard.
struct Lingering {
  std::string name;
  std::string thread;      // TEST_PLUGIN_LINGERING
  std::string fail_frame;  // TEST_PLUGIN_FAIL_FRAME, or none
  int status;
  std::string err;
};

class LingeringThread : public ::testing::TestWithParam<Lingering> {};

TEST_P(LingeringThread, DoesNotHoldTheEndOfTheRun) {
  const Lingering& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  const std::string scene = write_scene(folder);
  const std::string printed = new_folder("fxhost_stdout_") + "/out.txt";
  const int out = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  setenv("TEST_PLUGIN_LINGERING", c.thread.c_str(), 1);
  if (!c.fail_frame.empty()) setenv("TEST_PLUGIN_FAIL_FRAME", c.fail_frame.c_str(), 1);
  const StartedFxhost child = start_fxhost(
      {"render", TEST_PLUGIN_LINGERING_THREAD, scene, "-o", folder + "/f_#.png", "--frames", "0-1"},
      out);
  unsetenv("TEST_PLUGIN_LINGERING");
  unsetenv("TEST_PLUGIN_FAIL_FRAME");
  close(out);
  std::string err;
  const std::optional<int> status = wait_for_fxhost_within(child, std::chrono::seconds(120), err);
  ASSERT_TRUE(status.has_value()) << "fxhost did not end in 120 s; it said: " << err;
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), c.status);
  EXPECT_EQ(err, c.err);
  std::ifstream printed_file(printed);
  const std::string stdout_text((std::istreambuf_iterator<char>(printed_file)),
                                std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::regex_match(stdout_text, std::regex("frame 0, 1 of 2: [^\\n]*\\n"
                                                       "frame 1, 2 of 2: [^\\n]*\\n"
                                                       "info: frame 1\\ninfo: depth 8\\n")))
      << stdout_text;
  std::vector<std::string> frames;
  for (const std::string frame : {"0", "1"})
    if (frame != c.fail_frame) frames.push_back("f_0" + frame + ".png");
  std::vector<std::string> written = frames;
  written.push_back("s.json");
  EXPECT_EQ(entries(folder), written);
  for (const std::string& frame : frames)
    EXPECT_EQ(read_image(folder + "/" + frame, false).width, 64) << frame;
}

INSTANTIATE_TEST_SUITE_P(
    Threads, LingeringThread,
    ::testing::Values(
        // The writer with nothing to write: asleep, at nice 19 as Mesa 22 puts it.
        Lingering{"waiting_at_nice_19", "nice-19 waiting", "", 0, ""},
        // Busy writing, as after a frame that compiled shaders; the run's
        // failure keeps its status.
        Lingering{"spinning_at_nice_19_after_a_failed_frame", "nice-19 spinning", "1", 1,
                  "fxhost: frame 1 failed (error 512, internal structure damaged): frame "
                  "refused\nfxhost: 1 of 2 frames failed\n"},
        Lingering{"spinning_at_sched_idle", "idle spinning", "", 0, ""}),
    CaseName());

// A pipe whose reader goes away while fxhost writes a frame into it: the
// frame fails naming the pipe, and the run ends with status 1 instead of
// being ended by SIGPIPE.
TEST(FxhostRender, APipeWhoseReaderGoesAwayFailsTheFrameByName) {
  const std::string folder = new_folder("fxhost_render_");
  const std::string pipe = folder + "/out.exr";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Less room than the frame takes (960 x 540 float pixels), and the reader
  // never reads: fxhost cannot be done writing before the reader has gone.
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
  const StartedFxhost child = start_fxhost(
      {"render", kRenderer, write_scene(folder, std::string(EXAMPLES) + "/demo_photo.png"), "-o",
       pipe, "--depth", "32"});
  pollfd written{reader, POLLIN, 0};
  const bool began = poll(&written, 1, 60000) == 1 && (written.revents & POLLIN);
  close(reader);
  std::string err;
  const int status = wait_for_fxhost(child, err);
  ASSERT_TRUE(began) << "nothing was written";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err,
            "fxhost: frame 0 failed: " + pipe + ": broken pipe\nfxhost: 1 of 1 frames failed\n");
}

// An output that cannot be written is found before any frame is rendered:
// one line naming the first frame's file it hits and the reason, no
// frame's progress, nothing written.
struct Unwritable {
  std::string name;
  // Makes the obstacle in the folder.
  std::function<void(const std::string& folder)> prepare;
  std::string pattern;  // the -o pattern, within the folder
  std::string file;     // the file named, within the folder
  std::string reason;
};

class UnwritableOutput : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableOutput, IsRefusedBeforeTheFirstFrame) {
  const Unwritable& c = GetParam();
  const std::string folder = new_folder("fxhost_render_");
  const std::string scene = write_scene(folder);
  ASSERT_NO_FATAL_FAILURE(c.prepare(folder));
  const std::string out = folder + "/" + c.pattern;
  const std::vector<std::string> before = entries(folder);
  const FxhostRun run = run_fxhost({"render", kRenderer, scene, "-o", out, "--frames", "0-4"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + folder + "/" + c.file + ": " + c.reason + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(entries(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutput,
    ::testing::Values(
        Unwritable{"missing_folder", [](const std::string&) {}, "missing/f_#.png",
                   "missing/f_00.png", "no such file or directory"},
        Unwritable{"folder_that_is_a_file",
                   [](const std::string& folder) { write_file(folder + "/plain", "x"); },
                   "plain/f_#.png", "plain/f_00.png", "not a directory"},
        Unwritable{"folder_in_place_of_a_frame",
                   [](const std::string& folder) {
                     ASSERT_EQ(mkdir((folder + "/f_02.png").c_str(), 0700), 0)
                         << std::strerror(errno);
                   },
                   "f_#.png", "f_02.png", "is a directory"},
        Unwritable{"read_only_frame",
                   [](const std::string& folder) {
                     write_file(folder + "/f_03.png", "kept");
                     ASSERT_EQ(chmod((folder + "/f_03.png").c_str(), 0444), 0)
                         << std::strerror(errno);
                   },
                   "f_#.png", "f_03.png", "read-only; --force replaces it"},
        Unwritable{"socket_in_place_of_a_frame",
                   [](const std::string& folder) {
                     const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                     ASSERT_GE(listening, 0) << std::strerror(errno);
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     const std::string path = folder + "/f_01.png";
                     ASSERT_LT(path.size(), sizeof address.sun_path) << path;
                     std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                     const int bound = bind(listening, reinterpret_cast<const sockaddr*>(&address),
                                            sizeof address);
                     const int error = errno;
                     close(listening);
                     ASSERT_EQ(bound, 0) << std::strerror(error);
                   },
                   "f_#.png", "f_01.png", "is a socket, not a file to write"},
        Unwritable{"loop_of_links",
                   [](const std::string& folder) {
                     ASSERT_EQ(symlink("f_04.png", (folder + "/f_04.png").c_str()), 0)
                         << std::strerror(errno);
                   },
                   "f_#.png", "f_04.png", "too many levels of symbolic links"},
        // A link to a file in a folder that is not there: the file it names
        // cannot be made.
        Unwritable{"link_into_a_missing_folder",
                   [](const std::string& folder) {
                     ASSERT_EQ(symlink("missing/f.png", (folder + "/f_02.png").c_str()), 0)
                         << std::strerror(errno);
                   },
                   "f_#.png", "f_02.png", "no such file or directory"}),
    CaseName());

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
                "fxhost: frame 12 is not in the composition (0 to 11)\n"},
        // One frame more than an A_long counts.
        Refused{"range_to_the_largest_frame_number",
                {"-o", "x#.png", "--frames", "0-2147483647"},
                1,
                "fxhost: frame 2147483647 is not in the composition (0 to 11)\n"},
        Refused{"empty_output_name", {"-o", ""}, 1, "fxhost: -o: an empty file name\n"},
        Refused{"empty_output_name_of_a_range",
                {"-o", "", "--frames", "0-2", "--depth", "32"},
                1,
                "fxhost: -o: an empty file name\n"}),
    CaseName());

}  // namespace
