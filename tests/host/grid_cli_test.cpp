// fxhost grid --read on stored grid bytes the effect refuses.
#include <gtest/gtest.h>

#include <string>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

const std::string kEffect = ONDRAFEL_PLUGIN;

// Stored grid bytes the effect does not take: its answer, and exit 1 with
// one line giving the effect's reason: its result code with the code's
// meaning, or its message where it answered in words alone (never a code
// of 0, "no error", for a refusal).
struct RefusedGrid {
  std::string name;
  std::string bytes;
  std::string answer;
  std::string reason;  // what follows "the effect refused the stored grid"
};

class RefusedGridExitsOne : public ::testing::TestWithParam<RefusedGrid> {};

TEST_P(RefusedGridExitsOne, ShowingTheEffectsAnswer) {
  const std::string path = new_folder("fxhost_cli") + "/stored.grid";
  write_file(path, GetParam().bytes);
  const FxhostRun run = run_fxhost({"grid", kEffect, "--read", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, GetParam().answer);
  EXPECT_EQ(run.err,
            "fxhost: " + path + ": the effect refused the stored grid" + GetParam().reason + "\n");
}

// "QRVN", version 1, then a cell count of 9 for 3 columns and 2 rows.
const std::string kWrongCellCount("QRVN\1\0\0\0\11\0\0\0\3\0\0\0\2\0\0\0", 20);
// The header of the default grid (9 cells) and a third of its cells: a
// stored grid cut short.
const std::string kHalfAGrid =
    std::string("QRVN\1\0\0\0\11\0\0\0\2\0\0\0\2\0\0\0", 20) + std::string(213, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedGridExitsOne,
    ::testing::Values(
        // Empty is a buffer of no bytes, too short for a header; no buffer
        // at all would be another answer.
        RefusedGrid{"empty", "", "result: 512\n", " (result 512, internal structure damaged)"},
        RefusedGrid{"not_a_grid", std::string(100, '\x7f'), "result: 512\n",
                    " (result 512, internal structure damaged)"},
        RefusedGrid{"wrong_cell_count", kWrongCellCount,
                    "result: 0\nmessage: Invalid parameter file.\n", ": Invalid parameter file."},
        RefusedGrid{"half_a_grid", kHalfAGrid, "result: 0\nmessage: Invalid parameter file.\n",
                    ": Invalid parameter file."},
        RefusedGrid{"first_version", std::string(37064, '\0'),
                    "result: 0\nmessage: Quenbridge Ondrafel:\\n\\nVersion 1.0 grid not "
                    "supported.\\n\\nUsing default grid.\n",
                    ": Quenbridge Ondrafel:\\n\\nVersion 1.0 grid not supported.\\n\\nUsing "
                    "default grid."}),
    CaseName());

}  // namespace
