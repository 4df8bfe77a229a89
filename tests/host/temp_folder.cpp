#include "temp_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

std::string new_folder(const std::string& prefix) {
  std::string path = ::testing::TempDir() + prefix + "_XXXXXX";
  if (!mkdtemp(path.data())) throw std::runtime_error("no temporary folder");
  return path;
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) throw std::runtime_error(folder + ": cannot be read");
  while (dirent* entry = readdir(dir))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
      names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
