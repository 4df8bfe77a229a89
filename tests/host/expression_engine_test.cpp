// The expression engine on its own, against a one-layer composition of the
// test's: what counts against an expression's budget, and helpers that do
// not start or stop answering, which are given up on once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/composition/expression_engine.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

class OneLayer : public fxhost::ExpressionWorld {
 public:
  // How long the host takes to answer a transform the expression reads.
  std::chrono::milliseconds answer_time{0};

  A_long comp_width() const override { return 100; }
  A_long comp_height() const override { return 50; }
  double comp_pixel_aspect() const override { return 1; }
  double comp_fps() const override { return 25; }
  double comp_duration() const override { return 2; }
  std::size_t layer_count() const override { return 1; }
  std::string layer_name(std::size_t) const override { return "Solid"; }
  A_long layer_width(std::size_t) const override { return 100; }
  A_long layer_height(std::size_t) const override { return 50; }
  fxhost::Values transform_value(std::size_t, fxhost::TransformName, double) override {
    std::this_thread::sleep_for(answer_time);
    return {10, 20, 0};
  }
};

fxhost::ExpressionResult evaluate(fxhost::ExpressionEngine& engine, const std::string& text,
                                  fxhost::ExpressionWorld& world) {
  return engine.evaluate(text, world, 0, 0, {1, 2, 0});
}

// Time the host spends answering what an expression reads, and the time the
// helper waits for it, is not the expression's work.
TEST(ExpressionBudget, CountsTheHelpersWorkNotTheTimeOnTheClock) {
  OneLayer world;
  world.answer_time = 1500ms;
  fxhost::ExpressionEngine engine;
  const fxhost::ExpressionResult result = evaluate(engine, "transform.position[0] + 1", world);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (fxhost::Values{11}));
}

TEST(ExpressionBudget, AnEndlessExpressionEndsWhenItHasSpentIt) {
  OneLayer world;
  fxhost::ExpressionEngine engine({}, fxhost::ExpressionLimits{200ms});
  const fxhost::ExpressionResult result = evaluate(engine, "for (;;) {}", world);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "ran past its budget of 0.2 s of CPU time");
  // The next one runs in a new helper.
  EXPECT_TRUE(evaluate(engine, "thisLayer.width", world).ok);
}

// A helper that cannot run is said in full once and not started again: the
// expressions after it fail at once, saying so in a few words.
struct BrokenHelper {
  std::string name;
  // The helper's script (after "#!/bin/sh" and a line that counts its
  // starts); empty for a program that is not there.
  std::string script;
  fxhost::ExpressionLimits limits;
  std::string first_failure;  // PROGRAM stands for the helper's path
};

class ABrokenHelper : public ::testing::TestWithParam<BrokenHelper> {};

TEST_P(ABrokenHelper, IsToldOnceAndNotStartedAgain) {
  const BrokenHelper& c = GetParam();
  const std::string folder = new_folder("expression_helper_");
  const std::string program = folder + "/fxhost-expressions";
  const std::string starts = folder + "/starts";
  if (!c.script.empty()) {
    std::ofstream(program) << "#!/bin/sh\necho started >> " << starts << "\n" << c.script << "\n";
    chmod(program.c_str(), 0755);
  }
  std::string first = c.first_failure;
  if (const auto at = first.find("PROGRAM"); at != std::string::npos) first.replace(at, 7, program);

  OneLayer world;
  fxhost::ExpressionEngine engine(program, c.limits);
  std::vector<std::string> failures;
  for (int i = 0; i < 3; ++i) {
    const fxhost::ExpressionResult result = evaluate(engine, "thisLayer.width", world);
    EXPECT_FALSE(result.ok);
    failures.push_back(result.error);
  }
  const std::string later = "not evaluated, as the expression helper cannot run";
  EXPECT_EQ(failures, (std::vector<std::string>{first, later, later}));
  // Started once at most: killed at the limit, a slow start may not have
  // counted itself yet.
  std::ifstream in(starts);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_LE(lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ABrokenHelper,
    ::testing::Values(
        BrokenHelper{"not_there",
                     "",
                     {},
                     "the expression helper PROGRAM did not start: no such file or directory"},
        BrokenHelper{"ends_at_once",
                     "exit 3",
                     {},
                     "the expression helper PROGRAM did not start "
                     "(exit status 3)"},
        BrokenHelper{"never_says_it_is_ready",
                     "exec sleep 600",
                     {1000ms, 300ms, fxhost::kHelperSilenceLimit},
                     "the expression helper PROGRAM did not start (signal 9)"},
        // Ready (its kind, then a body of no bytes), then silent.
        BrokenHelper{"ready_then_silent",
                     "printf '\\001\\000\\000\\000\\000\\000\\000\\000\\000' >&0\nexec sleep 600",
                     {1000ms, fxhost::kHelperStartLimit, 300ms},
                     "the expression helper did not answer for 0.3 s"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
