// The files fxhost cannot use, whichever command is given them: exit 1 and
// one line naming the file (or the option of a name that is empty) and the
// reason; and running out of memory while reading one.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "jpeg_pictures.h"
#include "jpeg_strip_cut.h"
#include "png_bytes.h"
#include "raw_strips_tiff.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

const std::string kEffect = ONDRAFEL_PLUGIN;
const std::string kExample = std::string(EXAMPLES) + "/lit_photo.scene.json";

// A file fxhost cannot use: exit 1 and one line naming it with the reason.
struct BadFile {
  std::string name;
  std::vector<std::string> args;
  std::string file;
  std::string reason;
};

class BadFileExitsOne : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileExitsOne, WithOneLineNamingTheFile) {
  const BadFile& c = GetParam();
  const FxhostRun run = run_fxhost(c.args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + c.file + ": " + c.reason + "\n");
}

const std::string kFolder = ::testing::TempDir();

// A named pipe no one writes to or reads from.
std::string make_pipe() {
  const std::string path = new_folder("fxhost_cli") + "/pipe";
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no pipe");
  return path;
}
const std::string kPipe = make_pipe();

// A file of `bytes` zero bytes that takes no room on the disk.
std::string make_sparse_file(const std::string& name, off_t bytes) {
  const std::string path = new_folder("fxhost_cli") + "/" + name;
  write_file(path, "");
  if (truncate(path.c_str(), bytes) != 0) throw std::runtime_error("no sparse file");
  return path;
}
// The PNG header of an RGBA picture of `width` x `height` pixels: what the
// host reads of it before it weighs its data is all there is.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
  return png_file(width, height, 6, 8, false, "");
}

// A scene of the rendering stand-in whose one layer is the footage `image`,
// made by `make` in the scene's folder.
std::string scene_of_image(const std::string& image,
                           const std::function<void(const std::string& folder)>& make) {
  const std::string folder = new_folder("fxhost_cli");
  make(folder);
  const std::string scene = folder + "/s.json";
  write_file(
      scene,
      nlohmann::json{{"format", "fxhost-scene"},
                     {"version", 1},
                     {"effect", "Test Plugin"},
                     {"composition",
                      {{"width", 64}, {"height", 36}, {"fps", 25}, {"frames", 1}, {"depth", 8}}},
                     {"layers", {{{"name", "Plate"}, {"kind", "footage"}, {"image", image}}}},
                     {"effect_layer", "Plate"}}
          .dump());
  return scene;
}
// Each image a link to the other.
const std::string kLoopedImageScene = scene_of_image("a.png", [](const std::string& folder) {
  if (symlink("b.png", (folder + "/a.png").c_str()) != 0 ||
      symlink("a.png", (folder + "/b.png").c_str()) != 0)
    throw std::runtime_error("no loop of links");
});
const std::string kWideImageScene = scene_of_image("wide.png", [](const std::string& folder) {
  write_file(folder + "/wide.png", png_header_only(20000, 6000));
});

const std::string kHugeScene = make_sparse_file("huge.scene.json", (256 << 20) + 1);
const std::string kHugeGrid = make_sparse_file("huge.grid", (1 << 20) + 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileExitsOne,
    ::testing::Values(
        BadFile{"missing_plugin",
                {"info", "/nonexistent/p.so"},
                "/nonexistent/p.so",
                "cannot load library: no such file or directory"},
        BadFile{"plugin_is_a_folder",
                {"params", kFolder},
                kFolder,
                "cannot load library: is a directory"},
        BadFile{"missing_grid",
                {"grid", kEffect, "--read", "/nonexistent/g"},
                "/nonexistent/g",
                "no such file or directory"},
        BadFile{
            "grid_is_a_folder", {"grid", kEffect, "--read", kFolder}, kFolder, "is a directory"},
        BadFile{
            "output_is_a_folder", {"grid", kEffect, "--write", kFolder}, kFolder, "is a directory"},
        BadFile{"output_in_no_folder",
                {"scene", kEffect, kExample, "--save", "/nonexistent/s.json"},
                "/nonexistent/s.json",
                "no such file or directory"},
        BadFile{"output_device_full",
                {"grid", kEffect, "--write", "/dev/full"},
                "/dev/full",
                "no space left on device"},
        BadFile{
            "scene_is_a_folder", {"scene", kEffect, kFolder, "--check"}, kFolder, "is a directory"},
        BadFile{"missing_scene",
                {"scene", kEffect, "/nonexistent/s.json", "--check"},
                "/nonexistent/s.json",
                "no such file or directory"},
        // Inputs that never end or never come, refused before a byte is read.
        BadFile{"scene_from_a_device",
                {"scene", kEffect, "/dev/zero", "--check"},
                "/dev/zero",
                "is a character device, not a regular file"},
        BadFile{"grid_from_a_device",
                {"grid", kEffect, "--read", "/dev/zero"},
                "/dev/zero",
                "is a character device, not a regular file"},
        BadFile{"scene_from_a_pipe",
                {"scene", kEffect, kPipe, "--check"},
                kPipe,
                "is a pipe, not a regular file"},
        BadFile{"grid_from_a_pipe",
                {"grid", kEffect, "--read", kPipe},
                kPipe,
                "is a pipe, not a regular file"},
        BadFile{"plugin_is_a_pipe",
                {"info", kPipe},
                kPipe,
                "cannot load library: is a pipe, not a regular file"},
        BadFile{"output_to_a_pipe_no_one_reads",
                {"grid", kEffect, "--write", kPipe},
                kPipe,
                "a pipe no one reads"},
        BadFile{"scene_too_large",
                {"scene", kEffect, kHugeScene, "--check"},
                kHugeScene,
                "larger than 256 MiB, the most fxhost reads of a scene"},
        BadFile{"grid_too_large",
                {"grid", kEffect, "--read", kHugeGrid},
                kHugeGrid,
                "larger than 1 MiB, the most fxhost reads of a grid"},
        // The output is checked before anything else is done.
        BadFile{"output_checked_before_the_plugin_loads",
                {"grid", "/nonexistent/p.so", "--write", kFolder},
                kFolder,
                "is a directory"},
        BadFile{"output_checked_before_the_scene_loads",
                {"scene", kEffect, "/nonexistent/s.json", "--save", "/nonexistent/o.json"},
                "/nonexistent/o.json",
                "no such file or directory"},
        BadFile{"image_in_a_loop_of_links",
                {"scene", TEST_PLUGIN_RENDER, kLoopedImageScene, "--check"},
                kLoopedImageScene,
                "layers[0].image: cannot read \"a.png\": too many levels of symbolic links"},
        BadFile{"image_beyond_the_size_limit",
                {"scene", TEST_PLUGIN_RENDER, kWideImageScene, "--check"},
                kWideImageScene,
                "layers[0].image: cannot read \"wide.png\": an image of 20000 x 6000 pixels; the "
                "host takes at most 100 million pixels (10000 x 10000)"},
        // A file named '' is no file: the line names the option given it.
        BadFile{"empty_plugin_name", {"info", ""}, "PLUGIN", "an empty file name"},
        BadFile{"empty_plugin_name_for_the_parameters",
                {"params", "", "--json"},
                "PLUGIN",
                "an empty file name"},
        BadFile{
            "empty_grid_output", {"grid", kEffect, "--write", ""}, "--write", "an empty file name"},
        BadFile{
            "empty_grid_input", {"grid", kEffect, "--read", ""}, "--read", "an empty file name"},
        BadFile{
            "empty_scene_name", {"scene", kEffect, "", "--check"}, "SCENE", "an empty file name"},
        BadFile{"empty_scene_output",
                {"scene", kEffect, kExample, "--save", ""},
                "--save",
                "an empty file name"},
        BadFile{"empty_plugin_name_for_a_render",
                {"render", "", kExample, "-o", "/nonexistent/x.png"},
                "PLUGIN",
                "an empty file name"},
        BadFile{"empty_scene_name_for_a_render",
                {"render", kEffect, "", "-o", "/nonexistent/x.png"},
                "SCENE",
                "an empty file name"}),
    CaseName());

// A frame of the demo's size as fxhost writes a TIFF (Deflate, 32 rows a
// strip: 17 strips), smooth with a little grain as a photograph is.
std::string multi_strip_tiff(int depth) {
  const int width = 960, height = 540;
  std::vector<float> rgba(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const std::size_t p = i / 4, x = p % width, y = p / width;
    rgba[i] = i % 4 == 3
                  ? 1.0f
                  : 0.5f + 0.4f * std::sin(0.01f * float(x * (i % 4 + 1)) + 0.013f * float(y)) +
                        float(i * 2654435761u >> 13 & 15) / 1024.0f;
  }
  const std::string path = new_folder("fxhost_cli") + "/frame.tif";
  OIIO::ImageSpec layout(width, height, 4,
                         depth == 8 ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::UINT16);
  layout.alpha_channel = 3;
  auto file = OIIO::ImageOutput::create(path);
  if (!file || !file->open(path, layout) ||
      !file->write_image(OIIO::TypeDesc::FLOAT, rgba.data()) || !file->close())
    throw std::runtime_error("no TIFF written");
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A multi-strip TIFF cut short, from its first strips to 1000 bytes short of
// its end. OpenImageIO inflating the strips on its own threads goes on past
// the cut from buffers it has freed, and fxhost ended by SIGSEGV without a
// word when neither the strips were checked first nor the decoding kept on
// the reading thread: each cut is a run of its own, so that a crash shows.
class CutMultiStripTiff : public ::testing::TestWithParam<int> {};

TEST_P(CutMultiStripTiff, IsRefusedInOneLineEveryRun) {
  const std::string whole = multi_strip_tiff(GetParam());
  constexpr int kCuts = 6;
  for (int k = 0; k < kCuts; ++k) {
    const std::size_t size = k + 1 < kCuts ? whole.size() * (k + 1) / kCuts : whole.size() - 1000;
    const std::string scene = scene_of_image("cut.tif", [&](const std::string& folder) {
      write_file(folder + "/cut.tif", whole.substr(0, size));
    });
    const FxhostRun run = run_fxhost({"scene", TEST_PLUGIN_RENDER, scene, "--check"});
    const std::string line =
        "fxhost: " + scene +
        ": layers[0].image: cannot read \"cut.tif\": cannot read its pixels, a "
        "damaged or cut-short TIFF file: ";
    EXPECT_EQ(run.status, 1) << size << " bytes: " << run.err;
    EXPECT_EQ(run.err.substr(0, line.size()), line) << size << " bytes";
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, CutMultiStripTiff, ::testing::Values(8, 16),
                         [](const auto& info) { return std::to_string(info.param) + "_bits"; });

// Out of memory is said in words, where it happened. AddressSanitizer ends
// a process whose allocation fails instead of throwing, so only a build
// without it runs fxhost out of memory; its words are checked in host_test
// as well.
#if !defined(__SANITIZE_ADDRESS__)
TEST(FxhostMemory, RunningOutIsSaidInWords) {
  // A 10000 x 10000 picture, the largest the host takes, of black at a bit
  // a pixel: its data, a few kilobytes, hold its pixels, which are made
  // before any is decoded.
  const std::string rows(std::size_t(10000) * (1 + 10000 / 8), '\0');
  const std::string scene = scene_of_image("vast.png", [&](const std::string& folder) {
    write_file(folder + "/vast.png", png_file(10000, 10000, 0, 1, false, deflated(rows)));
  });
  FxhostLimits limits;
  limits.max_memory_bytes = 1024l << 20;
  const FxhostRun run = run_fxhost({"scene", TEST_PLUGIN_RENDER, scene, "--check"}, limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fxhost: " + scene + ": layers[0].image: cannot read \"vast.png\": out of memory\n");
}
#endif

// An RGB TIFF of 10000 x 10000 pixels in two strips of 5000 rows, each of
// `strip` as it is.
std::string two_strip_tiff(const std::string& path, std::uint16_t compression,
                           const std::string& strip) {
  return raw_strips_tiff(path, {10000, 10000, 3, compression, 5000},
                         [&](std::uint32_t) { return strip; });
}

// Footage of a few bytes whose header claims the largest image the host
// takes, run under a memory limit far below the 1.6 GB its pixels would
// take: refused for its data, in one line, before the pixels are made, not
// for want of memory.
struct HostileFootage {
  std::string name;
  std::string image;
  std::function<void(const std::string& path)> make;
  std::string reason;
};

class HostileFootageCostsItsData : public ::testing::TestWithParam<HostileFootage> {};

TEST_P(HostileFootageCostsItsData, RefusedForItsData) {
  const HostileFootage& c = GetParam();
  const std::string scene =
      scene_of_image(c.image, [&](const std::string& folder) { c.make(folder + "/" + c.image); });
  FxhostLimits limits;
  limits.max_memory_bytes = 1024l << 20;
  const FxhostRun run = run_fxhost({"scene", TEST_PLUGIN_RENDER, scene, "--check"}, limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + scene + ": layers[0].image: cannot read \"" + c.image +
                         "\": cannot read its pixels, a damaged or cut-short " + c.reason + "\n");
}

// 1000 bytes of zeros, deflated: 11 bytes.
const std::string kSmallStream = deflated(std::string(1000, '\0'));

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFootageCostsItsData,
    ::testing::Values(
        HostileFootage{"png_of_74_bytes", "vast.png",
                       [](const std::string& path) {
                         write_file(path, png_file(10000, 10000, 6, 8, false, kSmallStream));
                       },
                       "PNG file: its IDAT chunks hold " + std::to_string(kSmallStream.size()) +
                           " bytes, which inflate to " +
                           std::to_string(kSmallStream.size() * 1032) +
                           " at the most, not the 400010000 its 10000 x 10000 pixels take"},
        HostileFootage{"tiff_of_16_byte_uncompressed_strips", "vast.tif",
                       [](const std::string& path) {
                         two_strip_tiff(path, COMPRESSION_NONE, std::string(16, '\x01'));
                       },
                       "TIFF file: strip 1 of 2 holds 16 bytes, not the 150000000 its rows take"},
        HostileFootage{"tiff_of_7_byte_lzw_strips", "vast.tif",
                       [](const std::string& path) {
                         two_strip_tiff(path, COMPRESSION_LZW, std::string(7, '\x01'));
                       },
                       "TIFF file: strip 1 of 2 holds 7 bytes, which LZW decodes to 21 at the "
                       "most, not the 150000000 its rows take"},
        // libjpeg would fill the rows after the cut with grey.
        HostileFootage{"tiff_of_a_jpeg_strip_cut_after_its_scan_header", "vast.tif",
                       [](const std::string& path) { write_jpeg_strip_cut(path, 10000, 64); },
                       "TIFF file: strip 1 of 1 is damaged: Premature end of JPEG file"},
        // Each strip of 16 rows the same picture of 16 x 16 pixels: libtiff
        // would leave the rest of the image as the pixels were made.
        HostileFootage{"tiff_of_jpeg_strips_of_16_x_16_pixels", "vast.tif",
                       [](const std::string& path) {
                         const std::string picture = jpeg_picture({16, 16});
                         raw_strips_tiff(path, {10000, 10000, 1, COMPRESSION_JPEG, 16},
                                         [&](std::uint32_t) { return picture; });
                       },
                       "TIFF file: strip 1 of 625 is damaged: Improper JPEG strip/tile size, "
                       "expected 10000x16, got 16x16"}),
    CaseName());

}  // namespace
