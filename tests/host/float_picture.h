#pragma once
// A rendered frame's file read back as four float channels a pixel, as the
// output world held them.
#include <string>
#include <vector>

struct Picture {
  int width = 0, height = 0;
  std::vector<float> rgba;
};

// The picture in `path`; throws when it cannot be read or has not four
// channels.
Picture read_picture(const std::string& path);
