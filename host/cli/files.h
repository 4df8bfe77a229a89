#pragma once
// The files fxhost reads and writes. Each failure is a HostError of one line
// naming the file and the system's reason.
#include <cstdint>
#include <string>
#include <vector>

namespace fxhost::cli {

std::vector<std::uint8_t> read_input_file(const std::string& path);

// Writes `contents` so that no reader ever sees part of it: into a new file
// in the same folder, flushed and checked, then renamed over `path`. A failed
// write leaves no file behind. A device or pipe cannot be replaced and is
// written in place.
void write_output_file(const std::string& path, const std::string& contents);

}  // namespace fxhost::cli
