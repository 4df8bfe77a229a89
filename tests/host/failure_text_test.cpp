// What fxhost says of a failure: the words for an exception and for a
// result code, so that no failure reaches the user as a bare library name
// or a number alone.
#include "host/core/failure_text.h"

#include <gtest/gtest.h>

#include "host/core/cut_text.h"

#include <new>
#include <stdexcept>

namespace {

TEST(FailureText, RunningOutOfMemoryIsSaidInWords) {
  EXPECT_EQ(fxhost::failure_text(std::bad_alloc()), "out of memory");
  EXPECT_EQ(fxhost::failure_text(std::bad_array_new_length()), "out of memory");
  EXPECT_EQ(fxhost::failure_text(std::runtime_error("s.json: no such file")),
            "s.json: no such file");
}

TEST(FailureText, AResultCodeComesWithWhatItMeans) {
  EXPECT_EQ(fxhost::result_code_text(PF_Err_OUT_OF_MEMORY), "4, out of memory");
  EXPECT_EQ(fxhost::result_code_text(PF_Err_INTERNAL_STRUCT_DAMAGED),
            "512, internal structure damaged");
  EXPECT_EQ(fxhost::result_code_text(PF_Err_INVALID_CALLBACK), "515, invalid callback");
  EXPECT_EQ(fxhost::result_code_text(PF_Err_BAD_CALLBACK_PARAM), "516, bad callback parameter");
  EXPECT_EQ(fxhost::result_code_text(77), "77, a code the host does not know");
}

// A text a user's script or file chose is shown cut, never in the middle of
// a character.
TEST(CutText, KeepsTheStartOfALongTextAndMarksTheCut) {
  EXPECT_EQ(fxhost::cut_text("Photo", 5), "Photo");
  EXPECT_EQ(fxhost::cut_text("Photos", 5), "Photo ...");
  // "é" is two bytes: the cut falls before it, not inside it.
  EXPECT_EQ(fxhost::cut_text("Phot\xc3\xa9s", 5), "Phot ...");
  EXPECT_EQ(fxhost::cut_text("Phot\xc3\xa9s", 6), "Phot\xc3\xa9 ...");
  EXPECT_EQ(fxhost::cut_text(std::string(100000, 'x')), std::string(200, 'x') + " ...");
}

}  // namespace
