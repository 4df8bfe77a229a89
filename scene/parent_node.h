#pragma once
// The common base of the scene nodes: an ordered list of children that are
// never removed.

#include "scene/sg_node.h"

namespace tolvek {

class ParentNode : public ISGNode {
 public:
  void add_child(std::shared_ptr<ISGNode> child) override;
  void accept(const SGNodeVisitor& visitor, int depth) override;
  int count_children() const override;
  std::int64_t count_triangles() const override;
  virtual void collect_children_points(std::vector<Point3d>& points) const;

 protected:
  void render_children();

 private:
  std::vector<std::shared_ptr<ISGNode>> children_;
};

}  // namespace tolvek
