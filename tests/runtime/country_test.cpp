// Country settings from COUNTRY, and the system facts.
#include "base/country.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "errors/errors.h"
#include "platform/reset.h"
#include "runtime/runtime.h"

namespace runtime {
namespace {

using base::Country;
using base::CountrySettings;

// The cases overwrite COUNTRY in the environment of the whole test process, so the fixture puts
// the caller's value back before it resets the modules.
class CountryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("COUNTRY");
    had_country_ = saved != nullptr;
    // Copied, because a later setenv or unsetenv may invalidate the pointer getenv returned.
    if (had_country_) saved_ = saved;
  }
  void TearDown() override {
    if (had_country_) {
      setenv("COUNTRY", saved_.c_str(), 1);
    } else {
      unsetenv("COUNTRY");
    }
    platform::ResetAll();
  }
  // Tells a variable that was unset from one that was empty; saved_ is empty in both cases.
  bool had_country_ = false;
  std::string saved_;
};

TEST_F(CountryTest, FromTheEnvironment) {
  // Blanks between digits are skipped, and "0049" gives 4 rather than 49, as only its first three
  // digits count. Text without a number gives code 0, with the same format and separators as code
  // 1.
  struct Case {
    const char* value;  // nullptr: unset
    int code;
    int format;
    char decimal, thousands;
  } cases[] = {
      {"049", 49, 5, ',', '.'},     {"1", 1, 0, '.', ','},     {"033", 33, 4, ',', '.'},
      {"34", 34, 6, ',', '.'},      {"039", 39, 3, ',', '.'},  {"044,437", 44, 2, '.', ','},
      {" 0 4 9 ", 49, 5, ',', '.'}, {"0049", 4, 0, '.', ','},  {"abc", 0, 0, '.', ','},
      {"", 0, 0, '.', ','},         {nullptr, 0, 0, '.', ','},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      setenv("COUNTRY", c.value, 1);
    } else {
      unsetenv("COUNTRY");
    }
    // COUNTRY must be set before this pair, which makes each case start from fresh settings
    // instead of the previous case's.
    Reset();
    Start();
    const Country& country = CountrySettings();
    EXPECT_EQ(country.country_code, c.code);
    EXPECT_EQ(country.date_format, c.format);
    EXPECT_EQ(country.country_format, c.format);
    EXPECT_EQ(country.decimal_point, c.decimal);
    EXPECT_EQ(country.thousands_separator, c.thousands);
  }
}

TEST_F(CountryTest, SystemFactsAreRead) {
  Reset();
  Start();
  EXPECT_GT(Facts().memory_kb, 0);
  EXPECT_GT(Facts().program_bytes, 0);
  EXPECT_FALSE(Facts().os_version.empty());
  EXPECT_LE(Facts().os_version.size(), 7u);
}

}  // namespace
}  // namespace runtime
