/*
 * Tests that render scene nodes into the fixture's small view, then read back pixels and GL state
 * to check how each node changes that state. A wireframe node draws nothing and switches later
 * drawing to outlines. A separator limits every state change made by its children to its own
 * subtree, even when a child throws. A modeling transformation moves what its children draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "scene/modeling_transformation_node.h"
#include "scene/pure_parent.h"
#include "scene/quad_node.h"
#include "scene/separator_node.h"
#include "scene/wireframe_node.h"
#include "scene_view.h"

namespace tolvek {
namespace {

using test::kBlack;
using test::kWhite;
using test::rgba_at;
using StateNodes = test::SceneViewTest;

// GL_POLYGON_MODE yields two values, front then back; only the front mode is returned.
GLint polygon_mode() {
  GLint modes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  return modes[0];
}

// Changes matrices and attributes, then fails like a GL error in a draw.
class FailingNode : public PureParent {
 public:
  // Touches one state of each kind the separator must put back: the projection matrix, a modelview
  // translation, an enable, the polygon mode and the line width.
  void render() override {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glTranslated(5.0, 0.0, 0.0);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glLineWidth(3.0f);
    throw std::runtime_error("draw failed");
  }
};

TEST_F(StateNodes, AWireframeNodeDrawsNoneOfItsChildren) {
  WireframeNode wireframe;
  wireframe.add_child(std::make_shared<QuadNode>());
  // Set to 2 so that reading 1.0 afterwards shows the node sets the line width itself rather than
  // keeping the caller's.
  glLineWidth(2.0f);
  wireframe.render();
  // Every pixel black means the quad child drew nothing.
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) ASSERT_EQ(rgba_at(x, y), kBlack) << x << "," << y;
  // It only switches the state for what follows.
  EXPECT_EQ(polygon_mode(), GL_LINE);
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
}

TEST_F(StateNodes, UnderASeparatorAWireframeOutlinesTheLaterQuadOnly) {
  SeparatorNode separator;
  separator.add_child(std::make_shared<WireframeNode>());
  separator.add_child(std::make_shared<QuadNode>());
  separator.render();
  // The quad's edges at x = ±1 fall on columns 12 and 37.
  EXPECT_EQ(rgba_at(12, 25), kWhite);
  EXPECT_EQ(rgba_at(37, 25), kWhite);
  EXPECT_EQ(rgba_at(25, 25), kBlack);
  EXPECT_EQ(polygon_mode(), GL_FILL);
}

TEST_F(StateNodes, ASeparatorRestoresMatricesAndAttributesWhenAChildThrows) {
  glMatrixMode(GL_MODELVIEW);
  // Moves the modelview off identity so that a separator resetting to identity would fail the
  // comparison below.
  glTranslated(0.0, 1.0, 0.0);
  GLdouble projection_before[16], modelview_before[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection_before);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview_before);

  SeparatorNode separator;
  separator.add_child(std::make_shared<FailingNode>());
  EXPECT_THROW(separator.render(), std::runtime_error);

  GLdouble projection[16], modelview[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(projection[i], projection_before[i]) << i;
    EXPECT_EQ(modelview[i], modelview_before[i]) << i;
  }
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // Depth 1 on both matrix stacks and 0 on the attribute stack means each push was popped while
  // the exception unwound.
  EXPECT_EQ(depth, 1);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  GLint attribute_depth = -1;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribute_depth);
  EXPECT_EQ(attribute_depth, 0);
  GLint matrix_mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
  EXPECT_EQ(matrix_mode, GL_MODELVIEW);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(polygon_mode(), GL_FILL);
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
}

TEST_F(StateNodes, AModelingTransformationMovesWhatItsChildrenDraw) {
  Matrix4d matrix;
  matrix.set_identity();
  matrix.translate(1.0, 0.0, 0.0);
  ModelingTransformationNode moved(matrix);
  moved.add_child(std::make_shared<QuadNode>());
  moved.render();
  // The quad now spans x 0..2: columns 25 to 49.
  EXPECT_EQ(rgba_at(20, 25), kBlack);
  EXPECT_EQ(rgba_at(26, 25), kWhite);
  EXPECT_EQ(rgba_at(48, 25), kWhite);
  // Only a separator above it would take the transform back.
  GLdouble modelview[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  // In the column-major 4×4 matrix, element 12 holds the x translation.
  EXPECT_EQ(modelview[12], 1.0);
}

}  // namespace
}  // namespace tolvek
