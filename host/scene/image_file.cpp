#include "host/scene/image_file.h"

#include <OpenImageIO/imageio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/core/system_error_text.h"
#include "host/scene/png_chunks.h"
#include "host/scene/tiff_samples.h"
#include "host/scene/tiff_strips.h"

namespace fxhost {

namespace {

// libpng writes each of its errors to the C library's standard error before
// OpenImageIO hears of it, and OpenImageIO's own text of the error says the
// same. While a file is decoded, that stream writes into memory that is
// then dropped (the GNU C library lets a program point `stderr` elsewhere;
// the sanitizers write to the descriptor, not the stream).
class LibraryMessagesKept {
 public:
  LibraryMessagesKept() : shown_(stderr), kept_(open_memstream(&text_, &size_)) {
    if (kept_) stderr = kept_;
  }
  ~LibraryMessagesKept() {
    if (kept_) {
      stderr = shown_;
      std::fclose(kept_);
    }
    std::free(text_);
  }
  LibraryMessagesKept(const LibraryMessagesKept&) = delete;
  LibraryMessagesKept& operator=(const LibraryMessagesKept&) = delete;

 private:
  std::FILE* shown_;
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* kept_;
};

// A message with each run of digits as '#': the same message of another
// strip, line or offset has the same shape.
std::string shape_of(const std::string& line) {
  std::string shape;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i])))
      shape += line[i];
    else if (i == 0 || !std::isdigit(static_cast<unsigned char>(line[i - 1])))
      shape += '#';
  return shape;
}

// The most of the libraries' words a refusal carries.
constexpr std::size_t kMaxReasonSize = 120;

// OpenImageIO's error text, a line per message, as one short line: each
// message once (a damaged file repeats one for every strip), none that
// another one holds, cut at a word past kMaxReasonSize.
std::string one_line(const std::string& text) {
  std::vector<std::string> lines, shapes;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) {
      lines.push_back(line);
      shapes.push_back(shape_of(line));
    }
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool held = false;
    for (std::size_t j = 0; j < lines.size(); ++j)
      if (j != i &&
          (shapes[j] == shapes[i] ? j < i : shapes[j].find(shapes[i]) != std::string::npos))
        held = true;
    if (!held) joined += (joined.empty() ? "" : "; ") + lines[i];
  }
  if (joined.empty()) return "no reason given";
  if (joined.size() > kMaxReasonSize) {
    const std::size_t space = joined.rfind(' ', kMaxReasonSize);
    joined = joined.substr(0, space == std::string::npos ? kMaxReasonSize : space) + " ...";
  }
  return joined;
}

// "TIFF", "PNG", "OpenEXR" for OpenImageIO's format names.
std::string format_text(const std::string& name) {
  if (name == "openexr") return "OpenEXR";
  std::string text = name;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// OpenImageIO 2.4 decodes a TIFF's Deflate strips on its own threads, and
// a strip it could not read whole it inflated all the same while the
// reading thread freed the buffer it read from: a crash, at random.
// check_tiff_strips refuses such a file first; decoded on the reading
// thread, a file that changes under the reader cannot outlive its buffers
// either. The setting is OpenImageIO's own for the whole process
// (ImageInput::threads does not reach the TIFF reader); writers of TIFF
// files ask for their threads again in their own specs.
void decode_tiff_strips_on_the_reading_thread() {
  static const bool done = OIIO::attribute("tiff:multithread", 0);
  (void)done;
}

// TIFF's codes of grey (black at zero), RGB and CMYK inks, of its kinds of
// alpha and of JPEG compression.
constexpr int kGrey = 1, kRgb = 2, kSeparatedInks = 5, kCmykInks = 1, kAssociatedAlpha = 1,
              kUnassociatedAlpha = 2, kJpeg = 7;

// The RGB, multiplied by alpha `a`, of CMYK inks `cmyk` (from 0 to 1, or
// to `a` where they are stored multiplied by it): each colour is what its
// ink and black leave of white, (1 - C)(1 - K) for red. Multiplied inks
// give (a - C a)(a - K a) / a, the same colour multiplied by a.
void ink_colour(const float* cmyk, float a, bool associated, float& r, float& g, float& b) {
  const float most = associated ? a : 1.0f;
  const auto left = [&](float ink) { return most - std::clamp(ink, 0.0f, most); };
  const float black = left(cmyk[3]);
  const float scale = associated ? (a > 0.0f ? 1.0f / a : 0.0f) : a;
  r = left(cmyk[0]) * black * scale;
  g = left(cmyk[1]) * black * scale;
  b = left(cmyk[2]) * black * scale;
}

// The file opened by OpenImageIO, with what it says of the image.
struct OpenedImage {
  std::unique_ptr<OIIO::ImageInput> input;
  OIIO::ImageSpec layout;
  std::string format;  // "TIFF", "PNG", ...
  // The bytes of a PNG's IDAT chunks.
  std::uint64_t png_image_data = 0;

  std::size_t pixels() const { return std::size_t(layout.width) * layout.height; }
  // The start of a refusal for data that do not hold the pixels.
  std::string damaged() const {
    return "cannot read its pixels, a damaged or cut-short " + format + " file: ";
  }
  // The file opened again, asking the reader for `settings`.
  const OIIO::ImageSpec& reopen(const std::string& path,
                                std::initializer_list<std::pair<const char*, int>> settings) {
    OIIO::ImageSpec config, reopened;
    for (const auto& [name, value] : settings) config.attribute(name, value);
    if (!input->close() || !input->open(path, reopened, config))
      throw std::runtime_error("not an image OpenImageIO reads: " + one_line(input->geterror()));
    return input->spec();
  }
};

// Open: a regular file, a PNG whose chunks lie within it, an image
// OpenImageIO reads of a size the host takes.
OpenedImage open_image(const std::string& path) {
  struct stat status;
  // A loop of links or a folder it may not enter says so.
  if (::stat(path.c_str(), &status) != 0)
    throw std::runtime_error(errno == ENOENT ? "no such file" : system_error_text(errno));
  if (S_ISDIR(status.st_mode)) throw std::runtime_error("is a directory");
  // A device or a pipe may never end.
  if (!S_ISREG(status.st_mode)) throw std::runtime_error("not a file");
  const PngChunkWalk chunks = walk_png_chunks(path);
  if (!chunks.problem.empty()) throw std::runtime_error(chunks.problem);
  decode_tiff_strips_on_the_reading_thread();
  OpenedImage image;
  image.input = OIIO::ImageInput::open(path);
  if (!image.input)
    throw std::runtime_error("not an image OpenImageIO reads: " + one_line(OIIO::geterror()));
  image.layout = image.input->spec();
  image.format = format_text(image.input->format_name());
  image.png_image_data = chunks.image_data_bytes;
  const OIIO::ImageSpec& layout = image.layout;
  const std::string size =
      std::to_string(layout.width) + " x " + std::to_string(layout.height) + " pixels";
  if (layout.width <= 0 || layout.height <= 0 || layout.nchannels < 1)
    throw std::runtime_error("an image of " + size + " is not one the host takes");
  if (double(layout.width) * layout.height > kMaxImagePixels)
    throw std::runtime_error("an image of " + size + "; the host takes " + image_size_limit_text());
  return image;
}

// Which library decodes the pixels.
enum class Reader {
  kImageLibrary,   // OpenImageIO
  kRgbaInterface,  // libtiff's RGBA interface: alpha first, colour multiplied by it
  kTiffSamples,    // libtiff, the samples as the file holds them
};

// How the pixels are read, and what their samples are.
struct Reading {
  Reader reader = Reader::kImageLibrary;
  int channels = 0;   // of the image, as the reader gives them
  int per_pixel = 0;  // of them decoded: the first ones, up to alpha
  int alpha = -1;     // which channel, or -1 for none
  // Colour stored unassociated with alpha, multiplied by it here.
  bool premultiply = false;
  bool inks = false, inks_associated = false;  // CMYK, stored multiplied by alpha
  std::optional<TiffLayout> tiff;              // as libtiff reads it
};

// Layout: what the reader gives and how it is read. A TIFF is read as
// libtiff reads it (where OpenImageIO reads it otherwise, by libtiff
// itself); inks other than CMYK are refused.
Reading reading_of(OpenedImage& image, const std::string& path) {
  Reading reading;
  const OIIO::ImageSpec& layout = image.layout;
  reading.channels = layout.nchannels;
  if (image.format == "TIFF") reading.tiff = read_tiff_layout(path);
  if (reading.tiff) {
    const TiffLayout& tiff = *reading.tiff;
    const int bits = layout.get_int_attribute("oiio:BitsPerSample", -1),
              photometric = layout.get_int_attribute("tiff:PhotometricInterpretation", -1);
    const auto taken_otherwise = [&] {
      return std::runtime_error(
          "OpenImageIO would take it for " + std::to_string(reading.channels) + " samples of " +
          std::to_string(bits) + " bits, not the file's " + tiff_layout_text(tiff));
    };
    reading.inks = tiff.has_photometric && tiff.photometric == kSeparatedInks;
    if (reading.inks) {
      // OpenImageIO 2.4 turns CMYK into RGB in room for three samples a
      // pixel, into which libtiff decodes a tile's four (a heap overrun),
      // reads CMYK with alpha as five channels of RGB, two inks as grey
      // and alpha, and a JPEG's inks as RGB whatever it is asked: the
      // samples are read as they are (a JPEG's as libtiff decodes them)
      // and turned into RGB here.
      if (tiff.inkset != kCmykInks || tiff.samples < 4)
        throw std::runtime_error(
            "the host reads inks as CMYK in 4 samples or more, not the file's " +
            tiff_layout_text(tiff));
      if (tiff.compression == kJpeg) {
        if (tiff.bits != 8)
          throw std::runtime_error("the host reads JPEG inks of 8 bits, not the file's " +
                                   tiff_layout_text(tiff));
        reading.reader = Reader::kTiffSamples;
        reading.channels = tiff.samples;
      } else {
        reading.channels =
            image.reopen(path, {{"oiio:RawColor", 1}, {"oiio:UnassociatedAlpha", 1}}).nchannels;
        if (tiff_layout_differs(tiff, bits, reading.channels, -1)) throw taken_otherwise();
      }
      if (tiff.samples > 4 &&
          (tiff.first_extra == kAssociatedAlpha || tiff.first_extra == kUnassociatedAlpha)) {
        reading.alpha = 4;
        reading.inks_associated = tiff.first_extra == kAssociatedAlpha;
      }
      reading.per_pixel = reading.reader == Reader::kTiffSamples ? reading.channels
                          : reading.channels <= 4                ? reading.channels
                                                                 : std::max(4, reading.alpha + 1);
      return reading;
    }
    // OpenImageIO 2.4 reads a JPEG's grey or RGB with alpha through
    // libtiff's RGBA interface, which multiplies colour by an unassociated
    // alpha (which the host multiplied again) and gives grey and its alpha
    // as the interface's red and green (grey taken for alpha): the samples
    // are read as libtiff decodes them, alpha multiplied here once.
    const int colours = tiff.photometric == kGrey ? 1 : tiff.photometric == kRgb ? 3 : 0;
    if (tiff.compression == kJpeg && tiff.bits == 8 && tiff.has_photometric && colours > 0 &&
        tiff.samples > colours &&
        (tiff.first_extra == kAssociatedAlpha || tiff.first_extra == kUnassociatedAlpha)) {
      reading.reader = Reader::kTiffSamples;
      reading.channels = reading.per_pixel = tiff.samples;
      reading.alpha = colours;
      reading.premultiply = tiff.first_extra == kUnassociatedAlpha;
      return reading;
    }
    if (tiff_layout_differs(tiff, bits, reading.channels, photometric)) {
      // A layout OpenImageIO takes otherwise than libtiff, which reads the
      // file as TIFF has it (a 1-bit image whose writer left out its
      // BitsPerSample OpenImageIO takes for 8 bits), would come out wrong:
      // libtiff reads it where its RGBA interface is exact, at 8 bits or
      // fewer; any other is refused.
      if (tiff.bits > 8 || !tiff_reads_as_rgba(path)) throw taken_otherwise();
      reading.reader = Reader::kRgbaInterface;
      reading.per_pixel = 4;
      return reading;
    }
  }
  if (image.format == "TIFF") {
    // OpenImageIO 2.4 multiplies the colour of a TIFF's partial edge tiles
    // by an unassociated alpha twice; the colours are taken as they are
    // stored and multiplied here, once, as it does for the other pixels.
    const OIIO::ImageSpec& reopened = image.reopen(path, {{"oiio:UnassociatedAlpha", 1}});
    reading.premultiply =
        reopened.get_int_attribute("oiio:UnassociatedAlpha") != 0 && reopened.alpha_channel >= 0;
  }
  reading.alpha = layout.alpha_channel >= 0 ? layout.alpha_channel : reading.channels == 2 ? 1 : -1;
  reading.per_pixel = reading.channels <= 4 ? reading.channels : std::max(4, reading.alpha + 1);
  return reading;
}

// Bounds: before the pixels are made, the file's data must be able to hold
// them, so that a file of a few bytes claiming the largest image costs its
// few bytes.
void check_bounds(const OpenedImage& image, const std::string& path) {
  std::string problem;
  if (image.format == "PNG") problem = png_data_problem(path, image.png_image_data);
  if (image.format == "TIFF") problem = check_tiff_strips(path).problem;
  if (!problem.empty()) throw std::runtime_error(image.damaged() + problem);
}

// The samples of the pixels as decoded, `per_pixel` floats a pixel from 0
// to 1: in `argb`, the pixels the layer keeps, when they fit, so that a
// large image is held once.
struct Samples {
  std::vector<float> argb;   // 4 floats a pixel
  std::vector<float> wider;  // per_pixel floats a pixel, when more than 4
  int per_pixel = 0;

  float* data() { return wider.empty() ? argb.data() : wider.data(); }
};

// Decode: the pixels decoded by the reader chosen for them.
Samples decode(OpenedImage& image, const Reading& reading, const std::string& path) {
  Samples samples;
  samples.per_pixel = reading.per_pixel;
  samples.argb.resize(image.pixels() * 4);
  if (reading.per_pixel > 4) samples.wider.resize(image.pixels() * reading.per_pixel);
  const int width = image.layout.width, height = image.layout.height;
  if (reading.reader != Reader::kImageLibrary) {
    image.input->close();
    try {
      if (reading.reader == Reader::kRgbaInterface)
        read_tiff_rgba(path, width, height, samples.data());
      else
        read_tiff_samples(path, width, height, reading.channels, samples.data());
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(image.damaged() + e.what());
    }
    return samples;
  }
  // A reader may answer with its errors and still say it read (a TIFF that
  // ends early does).
  OIIO::ImageInput& input = *image.input;
  if (!input.read_image(0, 0, 0, reading.per_pixel, OIIO::TypeDesc::FLOAT, samples.data()) ||
      input.has_error()) {
    const std::string reason = one_line(input.geterror());
    if (!reading.tiff) throw std::runtime_error(image.damaged() + reason);
    // Strips libtiff decodes whole are no damage: the layout is one
    // OpenImageIO does not read. Else libtiff names the strip at fault.
    const std::string problem = tiff_decode_problem(path);
    if (problem.empty())
      throw std::runtime_error("OpenImageIO cannot read a TIFF of its layout: " +
                               tiff_layout_text(*reading.tiff));
    throw std::runtime_error(image.damaged() + problem);
  }
  input.close();
  return samples;
}

// Colour: the samples as the layer keeps its pixels, alpha first and colour
// multiplied by it, grey made RGB and inks turned into RGB.
std::vector<float> colour(Samples samples, const Reading& reading) {
  if (reading.reader == Reader::kRgbaInterface) return std::move(samples.argb);
  const float* read = samples.data();
  std::vector<float>& argb = samples.argb;
  const bool grey = reading.channels < 3;
  // From the last pixel back: pixel p's channels lie at or after where they
  // were read, so none is overwritten before it is moved.
  for (std::size_t p = argb.size() / 4; p-- > 0;) {
    const float* in = read + p * samples.per_pixel;
    const float a = reading.alpha >= 0 ? in[reading.alpha] : 1.0f;
    float r, g, b;
    if (reading.inks) {
      ink_colour(in, a, reading.inks_associated, r, g, b);
    } else {
      const float times = reading.premultiply ? a : 1.0f;
      r = in[0] * times;
      g = (grey ? in[0] : in[1]) * times;
      b = (grey ? in[0] : in[2]) * times;
    }
    float* out = &argb[p * 4];
    out[0] = a;
    out[1] = r;
    out[2] = g;
    out[3] = b;
  }
  return std::move(argb);
}

}  // namespace

std::string image_size_limit_text() {
  return "at most " + std::to_string(std::int64_t(kMaxImagePixels) / 1000000) +
         " million pixels (10000 x 10000)";
}

std::shared_ptr<LayerPixels> read_image_file(const std::string& path) {
  const LibraryMessagesKept kept;
  OpenedImage image = open_image(path);
  const Reading reading = reading_of(image, path);
  check_bounds(image, path);
  Samples samples = decode(image, reading, path);
  return std::make_shared<LayerPixels>(image.layout.width, image.layout.height,
                                       colour(std::move(samples), reading));
}

void write_image_file(const std::string& path, const LayerPixels& pixels, int depth) {
  auto output = OIIO::ImageOutput::create(path);
  if (!output) throw std::runtime_error("no image format for " + path);
  const OIIO::TypeDesc type = depth == 8    ? OIIO::TypeDesc::UINT8
                              : depth == 16 ? OIIO::TypeDesc::UINT16
                                            : OIIO::TypeDesc::FLOAT;
  OIIO::ImageSpec layout(pixels.width(), pixels.height(), 4, type);
  layout.alpha_channel = 3;
  // Compressed on all threads, whatever reading asks of the TIFF reader.
  layout.attribute("tiff:multithread", 1);
  // The host's worlds hold alpha first; files hold it last. The float world
  // has exact channels whatever the file's depth.
  const PF_EffectWorld world = pixels.world(32);
  std::vector<float> rgba(std::size_t(pixels.width()) * pixels.height() * 4);
  const auto* argb = static_cast<const float*>(world.data);
  for (std::size_t p = 0; p < rgba.size() / 4; ++p) {
    rgba[p * 4 + 3] = argb[p * 4];
    std::memcpy(&rgba[p * 4], &argb[p * 4 + 1], 3 * sizeof(float));
  }
  if (!output->open(path, layout) || !output->write_image(OIIO::TypeDesc::FLOAT, rgba.data()) ||
      !output->close())
    throw std::runtime_error(output->geterror());
}

}  // namespace fxhost
