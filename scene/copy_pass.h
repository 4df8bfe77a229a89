#pragma once
// The source target's first texture drawn over the whole destination
// through a copy program: how an integrated image reaches the output.

namespace tolvek {

class CopyProgram;
class IRenderTarget;
class RenderTarget;

// Leaves the destination bound; matrices, attributes and the current
// program are restored.
void copy_pass(RenderTarget& source, IRenderTarget& destination, CopyProgram& program);

}  // namespace tolvek
