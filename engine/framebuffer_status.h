#pragma once
// Completeness of the bound framebuffer, checked once a target's
// attachments are made.

#include <string>

namespace tolvek {

std::string describe_framebuffer_status(unsigned int status);

// The text of the bound framebuffer's status.
std::string framebuffer_status_text();

// Throws GlEngineError carrying the status text alone.
void check_framebuffer_complete();

}  // namespace tolvek
