/*
 * A fixed table of the plug-in's texts indexed by id, with a lookup that guards against ids
 * outside it.
 */
#include "plugin/string_table.h"

namespace {
const StringTableRecord string_table[kStringTableSize] = {
    {0, ""},
    {1, "Ondrafel Pro Version 2.1 CS6"},
    {2, "Copyright 2007-2012 Tolvek. Bends a layer onto a bicubic surface in 3D."},
    {3, "Tolvek Ondrafel Pro"},
    {4, "Maps a layer onto a grid of bicubic patches, displaced and lit in 3D."},
    {5, "Tolvek"},
    {6, "OpenGL 2.1 or later is required."},
    {7, "Grid"},
    {8, "Control Points"},
    {9, "Material"},
    {10, "Render Quality"},
    {11, "Generator"},
    {12, "Kalivrant AE V1.1 CS6"},
};
}  // namespace

const char* get_string_table_text(int id) {
  // Id 7 gives "Grid"; ids -1 and 13 give the empty text rather than reading past the array.
  if (id < 0 || id >= kStringTableSize) return "";
  return string_table[id].text;
}
