// fxhost scene --check of a scene whose footage is one large PNG, run as a
// user runs it, against the plain decode of the same file into float pixels
// with OpenImageIO in this process: checking a scene costs about one decode
// of its image and the host's start, not a multiple of the decode.
#include <OpenImageIO/imageio.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_timing.h"

extern char** environ;

namespace {

using tolvek::bench::CaseTimes;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{9000, 9000}, {40000, 2000}};
// A smoke run only shows that the benchmark runs: one small picture, a
// tenth of the first each way.
constexpr Size kSmokeSize = {900, 900};

std::vector<Size> sizes;
std::string folder;
std::map<std::string, CaseTimes> times;

std::string size_name(int i) {
  return std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height);
}
std::string image_path(int i) { return folder + "/" + size_name(i) + ".png"; }
std::string scene_path(int i) { return folder + "/" + size_name(i) + ".scene.json"; }

// A pattern that varies in both directions, written fast (the least
// compression) a row at a time.
void write_image(int i) {
  const Size size = sizes[i];
  auto out = OIIO::ImageOutput::create(image_path(i));
  OIIO::ImageSpec layout(size.width, size.height, 4, OIIO::TypeDesc::UINT8);
  layout.attribute("png:compressionLevel", 1);
  if (!out || !out->open(image_path(i), layout))
    throw std::runtime_error("cannot write " + image_path(i));
  std::vector<unsigned char> row(std::size_t(size.width) * 4);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      unsigned char* p = &row[std::size_t(x) * 4];
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = static_cast<unsigned char>((x * 7 + y * 13) >> 3);
      p[3] = 255;
    }
    if (!out->write_scanline(y, 0, OIIO::TypeDesc::UINT8, row.data()))
      throw std::runtime_error("cannot write " + image_path(i));
  }
  out->close();
}

void write_scene(int i) {
  std::ofstream(scene_path(i)) << R"({ "format": "fxhost-scene", "version": 1,
    "effect": "Tolvek Ondrafel Pro",
    "composition": { "width": 1920, "height": 1080, "fps": 25, "frames": 1, "depth": 8 },
    "layers": [ { "name": "Photo", "kind": "footage", "image": ")"
                               << image_path(i) << R"(" } ],
    "effect_layer": "Photo" })";
}

// fxhost scene PLUGIN SCENE --check, its output dropped.
void check_scene(int i) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string scene = scene_path(i);
  std::vector<char*> argv{const_cast<char*>(FXHOST),          const_cast<char*>("scene"),
                          const_cast<char*>(ONDRAFEL_PLUGIN), const_cast<char*>(scene.c_str()),
                          const_cast<char*>("--check"),       nullptr};
  pid_t child = -1;
  const int error = posix_spawn(&child, FXHOST, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error("fxhost scene --check failed on " + scene);
}

void decode_image(int i) {
  auto input = OIIO::ImageInput::open(image_path(i));
  if (!input) throw std::runtime_error("cannot open " + image_path(i));
  const OIIO::ImageSpec& layout = input->spec();
  std::vector<float> pixels(std::size_t(layout.width) * layout.height * layout.nchannels);
  if (!input->read_image(0, 0, 0, layout.nchannels, OIIO::TypeDesc::FLOAT, pixels.data()))
    throw std::runtime_error("cannot decode " + image_path(i));
  benchmark::DoNotOptimize(pixels.data());
}

void check(benchmark::State& state) {
  const int i = static_cast<int>(state.range(0));
  tolvek::bench::time_runs(state, times["check/" + size_name(i)], [i] { check_scene(i); });
}

void decode(benchmark::State& state) {
  const int i = static_cast<int>(state.range(0));
  tolvek::bench::time_runs(state, times["decode/" + size_name(i)], [i] { decode_image(i); });
}

}  // namespace

int main(int argc, char** argv) {
  if (tolvek::bench::is_smoke_run(argc, argv))
    sizes = {kSmokeSize};
  else
    sizes.assign(std::begin(kSizes), std::end(kSizes));
  const int count_of_sizes = static_cast<int>(sizes.size());
  std::vector<char*> arguments = tolvek::bench::with_default_flags(argc, argv);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  benchmark::RegisterBenchmark("check", check)
      ->DenseRange(0, count_of_sizes - 1)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  benchmark::RegisterBenchmark("decode", decode)
      ->DenseRange(0, count_of_sizes - 1)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  std::string made = std::filesystem::temp_directory_path() / "check_bench_XXXXXX";
  if (!mkdtemp(made.data())) return 1;
  folder = made;
  // The pictures are large: they go however the run ends short of a crash.
  try {
    for (int i = 0; i < count_of_sizes; ++i) {
      write_image(i);
      write_scene(i);
    }
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::filesystem::remove_all(folder);
    std::fprintf(stderr, "check_bench: %s\n", e.what());
    return 1;
  }

  std::vector<tolvek::bench::Comparison> comparisons;
  for (int i = 0; i < count_of_sizes; ++i)
    comparisons.push_back(
        {"check-" + size_name(i), "check/" + size_name(i), "decode/" + size_name(i)});
  tolvek::bench::print_summary(times, comparisons);
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
