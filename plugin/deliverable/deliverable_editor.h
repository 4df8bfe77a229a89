#pragma once
// The editor of this deliverable: its parameter layout, its record update
// and its about picture.
#include "editor/editor_setup.h"

const tolvek::EditorSetup& deliverable_editor_setup();
