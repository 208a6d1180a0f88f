// The typed message boxes: each must be the kind and buttons its name promises.
#include "dialogs/notices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/message_box.h"
#include "platform/headless.h"
#include "platform/ticker.h"
#include "screen/screen_fixture.h"
#include "screen/window.h"

namespace {

// Runs the message boxes on a headless screen, with scripted keys or a scripted clock in place of
// a user. Input is arranged before each blocking call, through queued keys, an idle callback or
// the clock source. The tests then check the answer, the drawn text and that no box stays open.
class NoticesTest : public screen_test::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    dialogs::SetMessageBox(12, 130, "");
  }
  void TearDown() override {
    // The clock lambda captures locals of a test body by reference, so it must not stay installed
    // after that test.
    platform::SetClockSource({});
    HeadlessScreen::TearDown();
  }
};

TEST_F(NoticesTest, AskYesNoAnswers) {
  struct {
    std::string keys;
    dialogs::Answer answer;
  } cases[] = {
      {"\r", dialogs::Answer::kYes},
      {"y", dialogs::Answer::kYes},
      {"n", dialogs::Answer::kNo},
      {std::string(1, 27), dialogs::Answer::kNone},
  };
  for (const auto& c : cases) {
    platform::headless::FeedKeys(c.keys);
    EXPECT_EQ(dialogs::AskYesNo("Continue searching?"), c.answer) << c.keys;
    EXPECT_EQ(screen::WindowStackDepth(), 0);
  }
}

TEST_F(NoticesTest, AskChoiceOffersTheLabelsAsButtons) {
  bool looked = false;
  platform::headless::SetIdle([&] {
    // The idle callback may run more than once, but the key must be fed a single time.
    if (looked) return;
    looked = true;
    // The literal is split because \xFF would otherwise take the B of "Bought" as another hex
    // digit.
    EXPECT_NE(Text(15).find(" Date\xFF"
                            "Bought "),
              std::string::npos);
    platform::headless::FeedKeys("l");
  });
  EXPECT_EQ(dialogs::AskChoice("Put books in order by?",
                               "Author Date\xFF"
                               "Bought Loaned\xFF"
                               "To"),
            'L');
  EXPECT_TRUE(looked);
}

TEST_F(NoticesTest, NoticeWaitsForAKeyWithPressAnyKeyScrolling) {
  // A clock that advances a tick and a bit on every reading; the timeout ends the notice.
  std::set<std::string> shown;
  int hundredths = 0;
  platform::SetClockSource([&] {
    shown.insert(Text(14, 32, 49));
    // The 17th reading gives 102, that is second 1 and hundredths 2.
    hundredths += 6;
    platform::LocalTime t;
    t.second = hundredths / 100;
    t.hundredths = hundredths % 100;
    return t;
  });
  dialogs::Notice("Hi TIMEOUT=2 ");
  EXPECT_TRUE(shown.count(" Press any key... "));
  // The same 18 columns rotated left by two: the leading " P" has moved to the end.
  EXPECT_TRUE(shown.count("ress any key...  P"));
  EXPECT_EQ(screen::WindowStackDepth(), 0);
}

TEST_F(NoticesTest, ShowWorkingLeavesTheBoxUntilClosed) {
  dialogs::ShowWorking("Indexing database...");
  EXPECT_EQ(dialogs::OpenMessageCount(), 1);
  EXPECT_NE(Text(13).find("Indexing database..."), std::string::npos);
  dialogs::CloseMessage();
  EXPECT_EQ(dialogs::OpenMessageCount(), 0);
  EXPECT_EQ(Text(13).find("Indexing database..."), std::string::npos);
}

}  // namespace
