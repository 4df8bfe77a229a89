/*
 * Fixes a row of surface copies at construction. draw_entries draws a per-instance offset,
 * rotation step and scale factor from the settings. make_copies maps each instance number from
 * instance_range to a model matrix that multiplies those steps by the number. Every copy node and
 * the master point to one PureParent, so children added later show up in all of them. render draws
 * the master with the current front ambient, then each copy with its alpha shifted by its opacity
 * offset, and restores the material at the end.
 */
#include "scene/generator_instancing_node.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/check_gl.h"
#include "engine/guards.h"
#include "surface/random_number_generator.h"

namespace tolvek {
namespace {

// Below this alpha a copy would not show, so it is not drawn at all.
constexpr float kMinVisibleAlpha = 0.005f;

// One draw per use: base + draw × amount, or the base without a generator.
double randomized(double base, const RandomizedVector3& vector) {
  // Each call takes one draw, so x, y and z of a vector get three separate draws from the shared
  // generator.
  return vector.generator ? base + vector.generator->draw() * vector.amount : base;
}

void set_front_ambient(const float* colour) {
  glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
  check_gl("generator_instancing_node", __LINE__);
}

}  // namespace

InstanceRange instance_range(int count, int distribution_mode) {
  switch (distribution_mode) {
    case 1:
      // The count includes the master. For 4 instances, mode 0 gives [0,4) and copies 1 to 3, mode
      // 1 gives [-3,1), and mode 2 gives [-2,2), that is -2, -1 and 1. For 5, mode 2 gives [-2,3).
      return {1 - count, 1};
    case 2:
      return {-(count / 2), count / 2 + count % 2};
    default:
      return {0, count};
  }
}

GeneratorInstancingNode::GeneratorInstancingNode(
    std::shared_ptr<IGeneratorInstancingParams> parameters,
    const ModelingTransform& layer_transform)
    : parameters_(std::move(parameters)),
      layer_transform_(layer_transform),
      shared_subtree_(std::make_shared<PureParent>()),
      master_(std::make_shared<ModelingTransformationNode>(layer_transform.model)) {
  master_->add_child(shared_subtree_);
  draw_entries();
  make_copies();
}

void GeneratorInstancingNode::draw_entries() {
  // The count is asked again after every entry, as the settings object may
  // answer differently once it has handed out draws.
  for (int k = 0; k < parameters_->count_instances(); ++k) {
    // One entry is drawn per instance number, including the master's, so that make_copies can
    // index entries by j - first.
    const RandomizedVector3 offset = parameters_->get_offset_distribution();
    Point3d o;
    o.x = randomized(offset.base.x, offset);
    o.y = randomized(offset.base.y, offset);
    o.z = randomized(offset.base.z, offset);
    const RandomizedVector3 rotation = parameters_->get_rotation_distribution();
    Point3d r;
    r.x = randomized(rotation.base.x, rotation);
    r.y = randomized(rotation.base.y, rotation);
    r.z = randomized(rotation.base.z, rotation);
    // One common random term for the three axes keeps a copy's proportions.
    const RandomizedVector3 scale = parameters_->get_scale_distribution();
    // With a base of 0 this is just draw × amount, or 0 without a generator.
    const double spread = randomized(0.0, scale);
    Point3d s;
    s.x = scale.base.x + spread;
    s.y = scale.base.y + spread;
    s.z = scale.base.z + spread;
    offsets_.push_back(o);
    rotation_steps_.push_back(r);
    scale_factors_.push_back(s);
  }
}

void GeneratorInstancingNode::make_copies() {
  const InstanceRange range =
      instance_range(parameters_->count_instances(), parameters_->get_distribution_mode());
  const Point3d spiral = parameters_->get_spiral_rotation();
  const Point3d uniform_scale = parameters_->get_uniform_scale();
  const double opacity_step = parameters_->get_opacity_step();
  for (int j = range.first; j < range.last; ++j) {
    if (j == 0) continue;
    // e maps instance number j to its entry, so the master's entry is drawn but never used.
    const std::size_t e = static_cast<std::size_t>(j - range.first);
    const ModelingTransform& t = layer_transform_;
    // The spiral adds j steps to the layer's rotation, while the uniform scale multiplies the
    // layer's scale equally for every copy.
    const Point3d rotation = {t.rotation.x + j * spiral.x, t.rotation.y + j * spiral.y,
                              t.rotation.z + j * spiral.z};
    const Point3d scale = {t.scale.x * uniform_scale.x, t.scale.y * uniform_scale.y,
                           t.scale.z * uniform_scale.z};
    const ModelingTransform copy_transform(rotation, t.orientation, scale, t.position, t.anchor,
                                           t.position_2d, t.anchor_2d, t.view, t.projection,
                                           t.render_size, t.comp_size);
    Matrix4d m = copy_transform.model;
    const Point3d& offset = offsets_.at(e);
    const Point3d& step = rotation_steps_.at(e);
    const Point3d& factor = scale_factors_.at(e);
    const int power = std::abs(j);
    // Offsets and rotation steps scale with j, so negative numbers go the opposite way. The scale
    // factor is raised to |j|: a factor of 0.9 at j = -2 gives 0.81.
    m.translate(j * offset.x, j * offset.y, j * offset.z);
    m.rotate_x(j * step.x);
    m.rotate_y(j * step.y);
    m.rotate_z(j * step.z);
    m.scale(std::pow(factor.x, power), std::pow(factor.y, power), std::pow(factor.z, power));
    // With an opacity step of -0.25, copy j = 2 gets -0.5. This vector stays index-aligned with
    // copies_.
    opacity_offsets_.push_back(opacity_step * power);
    auto node = std::make_shared<ModelingTransformationNode>(m);
    node->add_child(shared_subtree_);
    copies_.push_back(node);
  }
}

void GeneratorInstancingNode::add_child(std::shared_ptr<ISGNode> child) {
  shared_subtree_->add_child(std::move(child));
}

void GeneratorInstancingNode::render() {
  float base[4];
  // The master and the copies start from whatever front ambient is current when render is called.
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, base);
  check_gl("generator_instancing_node", __LINE__);
  {
    GlMatrixGuard matrices;
    set_front_ambient(base);
    master_->render();
  }
  for (std::size_t i = 0; i < copies_.size(); ++i) {
    GlMatrixGuard matrices;
    // Base alpha 1 with offset -0.5 gives 0.5. Results under kMinVisibleAlpha skip the copy's
    // whole draw.
    const float alpha = std::clamp(static_cast<float>(base[3] + opacity_offsets_[i]), 0.0f, 1.0f);
    if (alpha < kMinVisibleAlpha) continue;
    const float colour[4] = {base[0], base[1], base[2], alpha};
    set_front_ambient(colour);
    copies_[i]->render();
  }
  // Later draws of the graph in this frame start from the same material.
  set_front_ambient(base);
}

void GeneratorInstancingNode::accept(const SGNodeVisitor& visitor, int depth) {
  // Visitors see the shared subtree once, not once per copy.
  shared_subtree_->accept(visitor, depth);
}

int GeneratorInstancingNode::count_children() const {
  // Multiplies by the full instance count, master slot included.
  return parameters_->count_instances() * shared_subtree_->count_children();
}

std::int64_t GeneratorInstancingNode::count_triangles() const {
  return std::int64_t{parameters_->count_instances()} * shared_subtree_->count_triangles();
}

void GeneratorInstancingNode::collect_points(std::vector<Point3d>& points) const {
  master_->collect_points(points);
  for (const auto& copy : copies_) copy->collect_points(points);
}

}  // namespace tolvek
