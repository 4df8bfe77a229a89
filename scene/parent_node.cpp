#include "scene/parent_node.h"

#include <cstddef>
#include <utility>

namespace tolvek {

void ParentNode::add_child(std::shared_ptr<ISGNode> child) {
  children_.push_back(std::move(child));
}

void ParentNode::accept(const SGNodeVisitor& visitor, int depth) {
  visitor(*this, depth);
  // By index and by copy: a visitor that adds children to this node moves
  // the vector, and the copy keeps the visited child alive meanwhile.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const std::shared_ptr<ISGNode> child = children_[i];
    child->accept(visitor, depth + 1);
  }
}

int ParentNode::count_children() const { return static_cast<int>(children_.size()); }

std::int64_t ParentNode::count_triangles() const {
  std::int64_t count = 0;
  for (const auto& child : children_) count += child->count_triangles();
  return count;
}

void ParentNode::collect_children_points(std::vector<Point3d>& points) const {
  for (const auto& child : children_) child->collect_points(points);
}

void ParentNode::render_children() {
  for (const auto& child : children_) child->render();
}

}  // namespace tolvek
