#pragma once
// The error check that follows every GL call. It reads one error flag only;
// any further flags GL holds are left for the next check.

#include <string>

namespace tolvek {

std::string describe_gl_error(unsigned int code);

// Throws GlEngineError "<file>: <line> <description>" on a pending error.
void check_gl(const char* file, int line);

// For destructors and the closing half of guards: reports the same text on
// standard error and returns.
void check_gl_nothrow(const char* file, int line);

}  // namespace tolvek

#define TOLVEK_CHECK_GL() ::tolvek::check_gl(__FILE__, __LINE__)
#define TOLVEK_CHECK_GL_NOTHROW() ::tolvek::check_gl_nothrow(__FILE__, __LINE__)
