#pragma once
// A node of the scene graph. A frame's tree is built once on the render
// thread and drawn several times, with the fixed-function matrix stack and
// material state, while the caller's program is bound.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surface/point3d.h"

namespace tolvek {

class ISGNode;

// Called with each node of a subtree and its depth below the first call.
using SGNodeVisitor = std::function<void(ISGNode& node, int depth)>;

class ISGNode {
 public:
  virtual ~ISGNode() = default;

  virtual void add_child(std::shared_ptr<ISGNode> child) = 0;
  virtual void render() = 0;
  // Visits this node at `depth`, then each child's subtree one level deeper.
  virtual void accept(const SGNodeVisitor& visitor, int depth) = 0;
  virtual std::string get_name() const = 0;
  virtual int count_children() const = 0;
  // In 64 bits: many instances of a large mesh pass the int range.
  virtual std::int64_t count_triangles() const { return 0; }
  // Appends the subtree's characteristic points in the coordinates of this
  // node's parent; they bound what the subtree draws.
  virtual void collect_points(std::vector<Point3d>& points) const = 0;
};

}  // namespace tolvek
