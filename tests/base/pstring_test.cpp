// PString, the length-prefixed text of the record buffers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/record_types.h"

namespace base {
namespace {

TEST(PString, StoresTextCutToItsCapacity) {
  struct Case {
    std::string_view text;
    const char* stored;
  } cases[] = {
      {"Smith", "Smith"},
      {"Smithson", "Smith"},
      {"", ""},
      {std::string_view(), ""},  // a view without a buffer
  };
  for (const Case& c : cases) {
    PString<5> p;
    p = "xxxxx";
    p.assign(c.text);
    EXPECT_EQ(p.str(), c.stored) << c.stored;
    EXPECT_EQ(p.len, std::string(c.stored).size());
  }
}

}  // namespace
}  // namespace base
