#pragma once
// What a piece of work allocates, counted by the test program's own
// operator new: every byte asked, whatever is freed again, so that a copy
// shows however briefly it lived.
#include <cstdint>

// The bytes asked of operator new in this program so far.
std::uint64_t bytes_allocated();
