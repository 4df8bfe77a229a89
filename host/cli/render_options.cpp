/*
 * Builds the render subcommand on a CLI11 app, binding each option to a field of the RenderOptions
 * it fills while parsing. Validators refuse bad text before the callbacks store anything. --frame
 * and --frames both write the same frame range, so they exclude each other. check_render_options
 * then checks what needs several options at once.
 */
#include "host/cli/render_options.h"

#include <sstream>

#include "host/cli/files.h"
#include "host/core/host_error.h"
#include "host/render/encoded_image.h"

namespace fxhost::cli {

namespace {
// "x,y,w,h" with a width and height above 0.
std::optional<PF_Rect> parse_region(const std::string& text) {
  // Each separator is read as one non-space character and then compared with a comma; anything but
  // trailing whitespace after the fourth number refuses the text.
  std::istringstream in(text);
  long v[4];
  char comma[3];
  if (!(in >> v[0] >> comma[0] >> v[1] >> comma[1] >> v[2] >> comma[2] >> v[3]) ||
      comma[0] != ',' || comma[1] != ',' || comma[2] != ',' || !(in >> std::ws).eof())
    return std::nullopt;
  for (long x : v)
    if (x < 0 || x > 1000000) return std::nullopt;
  if (v[2] == 0 || v[3] == 0) return std::nullopt;
  // Width and height become PF_Rect edges: "10,20,30,40" gives left 10, top 20, right 40, bottom
  // 60.
  return PF_Rect{A_long(v[0]), A_long(v[1]), A_long(v[0] + v[2]), A_long(v[1] + v[3])};
}
}  // namespace

CLI::App* add_render_command(CLI::App& app, RenderOptions& options) {
  CLI::App* render =
      app.add_subcommand("render", "render the effect layer's output of a scene to image files");
  render->add_option("PLUGIN", options.plugin, "the effect's shared library")
      ->type_name("FILE")
      ->required();
  render->add_option("SCENE", options.scene, scene_file_help())->type_name("FILE")->required();
  render
      ->add_option("-o,--output", options.out,
                   "the image file: .png (8 or 16 bits), .tif or .exr (float); # stands for "
                   "the zero-padded frame number")
      ->type_name("OUT")
      ->required()
      // An empty name is refused with the other files, as a file.
      ->check([](const std::string& name) {
        // An empty result means the name is acceptable; 8 bits is assumed here because --depth may
        // not be known yet, and check_render_options checks an explicit depth later.
        return name.empty() ? std::string() : image_format_problem(name, 8);
      });
  CLI::Option* frame = render
                           ->add_option_function<A_long>(
                               "--frame",
                               [&options](A_long n) {
                                 options.frames = {n, n};
                               },
                               "the frame to render (default 0)")
                           ->type_name("N")
                           ->check(frame_number_problem);
  render
      ->add_option_function<std::string>(
          "--frames",
          [&options](const std::string& text) { options.frames = parse_frame_range(text); },
          "a range of frames, A-B; OUT must hold #")
      ->type_name("A-B")
      ->excludes(frame)
      ->check([](const std::string& text) -> std::string {
        // The text is parsed here only to turn a HostError into CLI11's refusal text; the callback
        // parses it again to store the range.
        try {
          parse_frame_range(text);
          return {};
        } catch (const HostError& e) {
          return e.what();
        }
      });
  render
      ->add_option_function<int>(
          "--depth", [&options](int depth) { options.depth = depth; },
          "bits per channel of the render (default: the scene's)")
      ->type_name("8|16|32")
      ->check(CLI::IsMember({8, 16, 32}));
  render
      ->add_option_function<std::string>(
          "--region", [&options](const std::string& text) { options.region = parse_region(text); },
          "ask for part of the output only: left, top, width, height in layer pixels")
      ->type_name("x,y,w,h")
      ->check([](const std::string& text) -> std::string {
        // The validator only decides acceptance; the callback above calls parse_region again to
        // store the rectangle.
        return parse_region(text) ? "" : "expected x,y,w,h with a width and height above 0";
      });
  render->add_flag("--force", options.force, kForceHelp);
  return render;
}

void check_render_options(const RenderOptions& options) {
  if (options.out.empty()) return;  // refused with the other files
  // Several frames need # in OUT so that each is written under its own frame number.
  if (options.frames.count() > 1 && options.out.find('#') == std::string::npos)
    throw CLI::ValidationError("-o", "a range of frames needs # in OUT for the frame number");
  // Without --depth the scene decides the depth, so only an explicit depth is matched against the
  // format here; the help lists .png for 8 or 16 bits only.
  if (options.depth)
    if (const std::string problem = image_format_problem(options.out, *options.depth);
        !problem.empty())
      throw CLI::ValidationError("-o", problem);
}

}  // namespace fxhost::cli
