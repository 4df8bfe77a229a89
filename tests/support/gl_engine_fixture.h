#pragma once
// One GlEngine for a test suite, its context current during each test and
// the shared test context current again afterwards. Every test must leave
// no GL error pending and must release what it took from the pools.

#include <memory>

#include "engine/gl_engine.h"
#include "support/gl_test_fixture.h"

namespace tolvek::test {

class GlEngineTest : public GlTest {
 protected:
  static void SetUpTestSuite() {
    gl_test_context().make_current();
    engine_ = new GlEngine();
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }
  void SetUp() override {
    GlTest::SetUp();
    engine_->make_current();
  }
  void TearDown() override {
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    engine_->restore_current();
    GlTest::TearDown();
  }
  static GlEngine& engine() { return *engine_; }

 private:
  static inline GlEngine* engine_ = nullptr;
};

}  // namespace tolvek::test
