/*
 * Checks that a path is a 64-bit little-endian x86-64 ELF shared object. Its header, its program
 * and section header tables and its loadable segments must all lie inside the file. Each step
 * returns a reason at the first failure, and an empty string comes back when all steps pass;
 * nothing beyond the headers is read.
 */
#include "host/core/elf_check.h"

#include <elf.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/core/file_kind.h"
#include "host/core/system_error_text.h"

namespace fxhost {

std::string check_shared_object(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return system_error_text(errno);
  // Opened, a pipe would wait for a writer for ever.
  if (const std::string why = not_a_regular_file_text(status.st_mode); !why.empty()) return why;
  // Opening at the end lets tellg give the size; the stream is then rewound for the header read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return system_error_text(errno);
  const auto size = static_cast<std::uint64_t>(file.tellg());
  file.seekg(0);
  Elf64_Ehdr header;
  if (size < sizeof header || !file.read(reinterpret_cast<char*>(&header), sizeof header))
    return "not a shared library (file too short)";
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return "not a shared library (no ELF header)";
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_machine != EM_X86_64)
    return "not a 64-bit x86-64 library";
  if (header.e_type != ET_DYN) return "not a shared library";
  // A program header entry of any other size cannot be read as Elf64_Phdr, so it is refused; the
  // count is widened before multiplying.
  if (header.e_phentsize != sizeof(Elf64_Phdr) ||
      header.e_phoff + std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr) > size)
    return "truncated (program headers past the end of the file)";
  if (header.e_shoff + std::uint64_t(header.e_shnum) * header.e_shentsize > size)
    return "truncated (section headers past the end of the file)";
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  file.seekg(static_cast<std::streamoff>(header.e_phoff));
  if (!file.read(reinterpret_cast<char*>(segments.data()),
                 static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
    return "truncated (program headers unreadable)";
  for (const Elf64_Phdr& s : segments)
    if (s.p_type == PT_LOAD && s.p_offset + s.p_filesz > size)
      return "truncated (a loadable segment runs past the end of the file)";
  return {};
}

}  // namespace fxhost
