// What fxhost says of a failure: the words for an exception and for a
// result code, so that no failure reaches the user as a bare library name
// or a number alone.
#include "host/core/failure_text.h"

#include <gtest/gtest.h>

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

}  // namespace
