/*
 * Returns strerror's text with its first letter lowered, so "Permission denied" becomes
 * "permission denied".
 */
#include "host/core/system_error_text.h"

#include <cctype>
#include <cstring>

namespace fxhost {

std::string system_error_text(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace fxhost
