// The pack's abort question stands on row 2, the top edge of the book frame, while Clean packs,
// and the row is drawn again as it was once the question is answered.
#include "catalogue_fixture.h"

namespace app_test {
namespace {

using PackQuestionTest = CatalogueTest;

TEST_F(PackQuestionTest, AfterNoTheFramesTopEdgeIsBack) {
  std::string before, asked;
  End end =
      Run({{AddBookKeys("Austen", "Emma") + AddBookKeys("Bronte", "Jane Eyre") + "D", nullptr},
           {"C", [&] { before = Text(2); }},
           {"Y\x1b", nullptr, "Remove all records marked as deleted?"},
           {"N", [&] { asked = Text(2); }, "Abort Pack?"},
           {"",
            [&] {
              // The frame as it stood, with the count of the packed table.
              std::string frame = before;
              frame.replace(frame.find("[ Item # 2 of 2 ]"), 17, "[ Item # 1 of 1 ]");
              EXPECT_EQ(Text(2), frame) << Screen();
            },
            "[ Item # 1 of 1 ]"}});
  EXPECT_EQ(end, End::kScriptEnded) << "halted with " << halt_code_;
  EXPECT_EQ(asked.substr(0, 18), "Abort Pack? [y/n] ");
  EXPECT_EQ(DbfRows(), std::vector<std::string>{" Austen|EMMA"});
}

}  // namespace
}  // namespace app_test
