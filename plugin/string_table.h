#pragma once
#include <cstdint>

// The plug-in's texts, each record's id equal to its index (0 to 12).
struct StringTableRecord {
  std::int32_t id;
  char text[256];
};

constexpr int kStringTableSize = 13;

// Text of record `id`; an id outside the table gives an empty text.
const char* get_string_table_text(int id);
