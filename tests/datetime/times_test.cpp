/*
 * Runs the time-of-day conversions over tables of inputs and expected results. The conversions
 * leave their outcome in shared state, which TimeError and LastTime read back, so each check
 * directly follows the call it judges. Failures appear there and in the returned or unchanged
 * text, while the program-wide error code stays 0.
 */
#include "datetime/times.h"

#include <gtest/gtest.h>

#include <string>

#include "fixed_clock.h"
#include "platform/reset.h"
#include "runtime/runtime.h"

namespace datetime {
namespace {

class TimesTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::StartErrors(); }
  // The empty source replaces the fixed clock a test may have installed, so its frozen time
  // doesn't reach later tests.
  void TearDown() override {
    platform::SetClockSource({});
    platform::ResetAll();
  }
};

// CheckTime rewrites its argument in place. In "12:60:60" the seconds carry first, making 61
// minutes, which carry again to 13:01:00. Only the first two characters of a field count: "123"
// gives 12 and "1 2" gives 1.
TEST_F(TimesTest, CheckTimeNormalisesAndCarries) {
  struct Case {
    const char* in;
    const char* out;
    TimeParts parts;
  } cases[] = {
      {"9:5:7", "09:05:07", {9, 5, 7}},      {"10:59:60", "11:00:00", {11, 0, 0}},
      {"12:75:00", "13:15:00", {13, 15, 0}}, {"12:60:60", "13:01:00", {13, 1, 0}},
      {"00:00:00", "00:00:00", {0, 0, 0}},   {"99:59:59", "99:59:59", {99, 59, 59}},
      {" 9: 5: 7", "09:05:07", {9, 5, 7}},   {"00:00:123", "00:00:12", {0, 0, 12}},
      {"1 2:3:4", "01:03:04", {1, 3, 4}},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    CheckTime(text);
    EXPECT_EQ(TimeError(), 0) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
    EXPECT_EQ(LastTime().hours, c.parts.hours) << c.in;
    EXPECT_EQ(LastTime().minutes, c.parts.minutes) << c.in;
    EXPECT_EQ(LastTime().seconds, c.parts.seconds) << c.in;
  }
}

// A missing colon gives 239, a field that is empty or not a number 240, and a negative field or
// more than 99 hours after carrying 241.
TEST_F(TimesTest, CheckTimeFailuresLeaveTheText) {
  struct Case {
    const char* in;
    int error;
  } cases[] = {
      {"99:59:60", 241},  // the carry makes 100 hours
      {"123456", 239},   {"12:30", 239},    {"1a:00:00", 240}, {"-1:00:00", 241},
      {"12:-5:00", 241}, {"12:xx:00", 240}, {"12:00:-1", 241}, {"12:00:ab", 240},
      {"12:00:", 240},   {":00:00", 240},   {"99:60:00", 241}, {"", 239},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    CheckTime(text);
    EXPECT_EQ(TimeError(), c.error) << c.in;
    EXPECT_EQ(text, c.in);
  }
}

// Immediate reporting is switched on here, so an error raised by CheckTime would not go unnoticed.
TEST_F(TimesTest, CheckTimeRaisesNothing) {
  errors::SetReportAtOnce(true);
  std::string text = "1a:00:00";
  CheckTime(text);
  EXPECT_EQ(TimeError(), 240);
  EXPECT_EQ(errors::ErrorCode(), 0);
}

// Invalid text counts as 0 hours, and carries apply before the conversion: "10:59:60" is 11.0.
TEST_F(TimesTest, TimeToHours) {
  struct Case {
    const char* text;
    double hours;
  } cases[] = {{"01:30:00", 1.5}, {"09:30:00", 9.5},  {"0130", 0},
               {"1a:00:00", 0},   {"00:00:36", 0.01}, {"10:59:60", 11.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TimeToHours(c.text), c.hours) << c.text;
}

TEST_F(TimesTest, HoursToTime) {
  struct Case {
    double value;
    uint8_t unit;
    const char* text;
  } cases[] = {
      {1.5, kUnitHours, "01:30:00"},
      {90, kUnitMinutes, "01:30:00"},
      {5400, kUnitSeconds, "01:30:00"},
      {5400 * platform::kTicksPerSecond, kUnitTicks, "01:30:00"},
      {0, kUnitHours, "00:00:00"},
      {59.5, kUnitSeconds, "00:01:00"},  // whole seconds are rounded
      {99.99, kUnitHours, "99:59:24"},
      // 100 hours and more widen the hour field.
      {100, kUnitHours, "100:00:00"},
      {123.5, kUnitHours, "123:30:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoursToTime(c.value, c.unit), c.text) << c.value;
    EXPECT_EQ(TimeError(), 0);
  }
  // LastTime also keeps hours past 99, a range CheckTime rejects.
  HoursToTime(123.5, kUnitHours);
  EXPECT_EQ(LastTime().hours, 123);
  EXPECT_EQ(LastTime().minutes, 30);
}

TEST_F(TimesTest, NegativeAmount) {
  EXPECT_EQ(HoursToTime(-1, kUnitSeconds), "  :  :  ");
  EXPECT_EQ(TimeError(), 242);
  EXPECT_EQ(errors::ErrorCode(), 0);
}

// Exact noon and midnight have their own suffixes. Midnight isn't decided by the hour value alone,
// since "nonsense" also counts as 0 hours yet gets "am".
TEST_F(TimesTest, TwelveHourTime) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"12:00:00", "12:00:00 n."},          {"00:00:00", "12:00:00 m."},
      {"24:00:00", "12:00:00 m."},          {"12:30:00", "12:30:00 pm"},
      {"23:59:59", "11:59:59 pm"},          {"24:30:00", "24:30:00 **"},
      {"09:30:00", "09:30:00 am"},          {"13:05:00", "01:05:00 pm"},
      {"00:30:00", "00:30:00 am"},          {"12:00:01", "12:00:01 pm"},
      {"13:00:00", "01:00:00 pm"},          {"11:59:59", "11:59:59 am"},
      {"nonsense", "nonsense am"},  // an invalid text counts as 0 hours
      {"12:00:00 and more", "12:00:00 n."},
  };
  for (const Case& c : cases) EXPECT_EQ(TwelveHourTime(c.in), c.out) << c.in;
}

// Ticks are coarser than seconds: 00:00:01 is 18 whole ticks, slightly under a second, so cutting
// off the fraction would show 00:00:00.
TEST_F(TimesTest, TimeNowFromTheTickCount) {
  testing::FixClock(testing::At(1994, 12, 19, 21, 5, 7));
  EXPECT_EQ(TimeNow(), "21:05:07");
  testing::FixClock(testing::At(1994, 12, 19, 0, 0, 1));
  EXPECT_EQ(TimeNow(), "00:00:01");
  testing::FixClock(testing::At(1994, 12, 19, 23, 59, 59));
  EXPECT_EQ(TimeNow(), "23:59:59");
}

}  // namespace
}  // namespace datetime
