// The host loads only effect plug-ins, and names the library when it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/host_error.h"
#include "host/core/plugin_library.h"
#include "temp_folder.h"

namespace {

// Returns the message of the HostError the loader throws for `path`, or an empty string when the
// library loads; a library that loads is released again as the try block ends.
std::string refusal(const std::string& path) {
  try {
    fxhost::PluginLibrary library(path);
  } catch (const fxhost::HostError& e) {
    return e.what();
  }
  return {};
}

// Writes `bytes` as a file named `name` in a new folder and returns its path; the write's success
// is not checked, so a case built on it fails only through the loader's message.
std::string write_temp(const std::string& name, const std::vector<char>& bytes) {
  const std::string path = new_folder("loader") + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Every field of the resource record the loader read from the deliverable is compared with the
// figure the deliverable declares, and its entry point must resolve to something.
TEST(Loader, ReadsTheDeliverablesResource) {
  fxhost::PluginLibrary library(ONDRAFEL_PLUGIN);
  const PF_PluginResource& r = library.resource();
  EXPECT_EQ(std::string(r.kind, 4), "eFKT");
  EXPECT_STREQ(r.name, "Tolvek Ondrafel Pro");
  EXPECT_STREQ(r.match_name, "Tolvek Ondrafel Pro");
  EXPECT_STREQ(r.category, "Tolvek");
  EXPECT_STREQ(r.entry_point, "EntryPointFunc");
  EXPECT_EQ(r.resource_id, 16000u);
  EXPECT_EQ(r.pipl_version_major, 2);
  EXPECT_EQ(r.pipl_version_minor, 0);
  EXPECT_EQ(r.spec_version_major, 13);
  EXPECT_EQ(r.spec_version_minor, 0);
  EXPECT_EQ(r.effect_version, 0x00080001u);
  EXPECT_EQ(r.info_flags, 0u);
  EXPECT_EQ(r.global_out_flags, 0x03088003u);
  EXPECT_EQ(r.global_out_flags2, 0x00021406u);
  EXPECT_EQ(r.reserved_info, 0u);
  EXPECT_NE(library.entry_point(), nullptr);
}

TEST(Loader, RefusesWhatIsNotAnEffect) {
  std::ifstream real(ONDRAFEL_PLUGIN, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
  // The half is copied before `bytes` is cut to 1000 bytes; taken after, it would be 500 bytes of
  // the truncated copy.
  const std::vector<char> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
  bytes.resize(1000);
  const std::string truncated = write_temp("truncated.so", bytes);
  const std::string halved = write_temp("halved.so", half);
  const std::string text = write_temp("text.so", {'h', 'e', 'l', 'l', 'o'});

  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {TEST_PLUGIN_NO_RESOURCE, "no plug-in resource"},
      {TEST_PLUGIN_WRONG_KIND, "of kind 'AEGP', not an effect"},
      {TEST_PLUGIN_BAD_ENTRY, "entry point \"NoSuchEntry\""},
      {TEST_PLUGIN_DATA_ENTRY, "entry point \"TolvekPluginResource\" is not code"},
      {TEST_PLUGIN_FOREIGN_ENTRY,
       "entry point \"strlen\" is not defined in the library: it "
       "resolves into"},
      {TEST_PLUGIN_SHORT_RESOURCE, "plug-in resource is 8 bytes, smaller than a 300-byte record"},
      {truncated, "truncated"},
      {halved, "truncated"},
      {text, "cannot load library"},
      {"/nonexistent/plugin.so", "cannot load library: no such file or directory"},
      {::testing::TempDir(), "cannot load library: is a directory"},
  };
  // Only substrings are matched: each message must name the library's path and hold its reason,
  // while the rest of it, such as what "strlen" resolves into, may differ between machines.
  for (const auto& c : cases) {
    const std::string why = refusal(c.path);
    EXPECT_NE(why.find(c.path), std::string::npos) << c.path << ": " << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
  }
}

// A bare name is the file of that name in the working folder: the loader
// would look for it on the library path instead.
TEST(Loader, ABareNameIsAFileInTheWorkingFolder) {
  const std::string plugin = TEST_PLUGIN;
  // The test plug-in's path is split at its last '/' into its folder and its bare file name.
  const std::string folder = plugin.substr(0, plugin.rfind('/'));
  const std::string name = plugin.substr(plugin.rfind('/') + 1);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // From here on the bare name resolves against the plug-in's own folder.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  std::string loaded;
  try {
    fxhost::PluginLibrary library(name);
    loaded = library.resource().name;
  } catch (const fxhost::HostError& e) {
    loaded = e.what();
  }
  // Asked while the working folder is still the plug-in's: "libc.so.6" lies on the library path
  // but not in that folder, so it must be refused as a file that does not exist.
  const std::string on_the_path = refusal("libc.so.6");
  // The working folder is restored before any expectation is checked, so tests that run after this
  // one see the folder they started in.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(loaded, "Test Plugin");
  EXPECT_NE(on_the_path.find("libc.so.6: cannot load library: no such file or directory"),
            std::string::npos)
      << on_the_path;
}

}  // namespace
