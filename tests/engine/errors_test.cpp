/*
 * Checks the engine's error texts. describe_gl_error and describe_framebuffer_status map numeric
 * codes to messages and fall back to a generic text for codes they do not list.
 * GlUnknownShaderParameter can be caught both as GlEngineError and as std::runtime_error.
 * make_gl_format_error joins the file, line and message into one text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/check_gl.h"
#include "engine/framebuffer_status.h"
#include "engine/gl_engine_error.h"

namespace tolvek {
namespace {

TEST(DescribeGlError, NamesEachCode) {
  const struct {
    unsigned int code;
    const char* text;
  } cases[] = {
      {0x0500, "invalid enumerant"},
      {0x0501, "invalid value"},
      {0x0502, "invalid operation"},
      {0x0505, "out of memory"},
      // This system's GLU names it; the engine's own text is only the
      // fallback for a GLU that does not.
      {0x0506, "invalid framebuffer operation"},
      {0x1234, "Unknown GL Error. Error code: 4660"},
  };
  // An unlisted code is reported in decimal: 0x1234 is 4660.
  for (const auto& c : cases) {
    EXPECT_EQ(describe_gl_error(c.code), c.text) << c.code;
  }
}

TEST(DescribeFramebufferStatus, NamesEachStatus) {
  const struct {
    unsigned int status;
    const char* text;
  } cases[] = {
      {0x8CD5, "OK"},
      {0x8CD6, "Framebuffer incomplete, incomplete attachment!"},
      {0x8CD7, "Framebuffer incomplete, missing attachment!"},
      {0x8CD9, "Framebuffer incomplete, attached images must have same dimensions!"},
      {0x8CDA, "Framebuffer incomplete, attached images must have same format!"},
      {0x8CDB, "Framebuffer incomplete, missing draw buffer!"},
      {0x8CDC, "Framebuffer incomplete, missing read buffer!"},
      {0x8CDD, "Unsupported framebuffer format!"},
      {0x8CD8, "Unknown error!"},
      {0, "Unknown error!"},
  };
  // Unlike the GL error text, the framebuffer fallback does not repeat the code. 0x8CD8 and 0 both
  // give it.
  for (const auto& c : cases) {
    EXPECT_EQ(describe_framebuffer_status(c.status), c.text) << c.status;
  }
}

TEST(GlUnknownShaderParameter, IsAnEngineAndRuntimeError) {
  // The message is "unknown parameter: " followed by the name, read through the base class.
  try {
    throw GlUnknownShaderParameter("lod_bias");
  } catch (const GlEngineError& error) {
    EXPECT_STREQ(error.what(), "unknown parameter: lod_bias");
  }
  EXPECT_THROW(throw GlUnknownShaderParameter("lod_bias"), std::runtime_error);
}

TEST(GlFormatError, NamesSourcePosition) {
  const GlEngineError error = make_gl_format_error("texture_object.cpp", 42, "Unsupported bpc.");
  // Laid out as "Gl error (file:line): message".
  EXPECT_STREQ(error.what(), "Gl error (texture_object.cpp:42): Unsupported bpc.");
}

}  // namespace
}  // namespace tolvek
