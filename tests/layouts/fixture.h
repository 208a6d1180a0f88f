// The exported files of tests/layouts/data as the import reads them: decoded, split into records
// at the separator their header shows, and a Book described field by field for comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "schema/csv.h"
#include "layouts/book.h"
#include "layouts/decode.h"

namespace layouts {

inline std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(FOLIANTA_LAYOUTS_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Fixture {
  Decoded decoded;
  char separator = ',';
  std::vector<std::vector<std::string>> records;  // the header first
};

inline Fixture ReadFixture(const std::string& name, Encoding requested = Encoding::kDetect) {
  Fixture fixture;
  fixture.decoded = Decode(FixtureBytes(name), requested);
  EXPECT_EQ(fixture.decoded.error, "") << name;
  fixture.separator = DetectSeparator(fixture.decoded.text);
  schema::csv::Reader reader(fixture.decoded.text, fixture.separator);
  std::vector<std::string> record;
  while (reader.Next(record)) fixture.records.push_back(record);
  EXPECT_EQ(reader.error(), "") << name << " line " << reader.error_line();
  return fixture;
}

inline std::string DateText(const Date& date) {
  if (date.status == Status::kNotUnderstood) return "not understood";
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

inline std::string NumberText(const Number& number) {
  if (number.status == Status::kNotUnderstood) return "not understood";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", number.value);
  return text;
}

// The values a book holds, one "FIELD=value" line for each that is not blank, in the table's
// order, then the flags that are set.
inline std::string Describe(const Book& book) {
  std::string out;
  for (size_t i = 0; i < kFieldCount; ++i) {
    auto field = static_cast<Field>(i);
    std::string value = book.text[i];
    if (field == Field::kBuyDate && book.buy_date.status != Status::kBlank) {
      value = DateText(book.buy_date);
    } else if (field == Field::kValueDate && book.value_date.status != Status::kBlank) {
      value = DateText(book.value_date);
    } else if (field == Field::kCost && book.cost.status != Status::kBlank) {
      value = NumberText(book.cost);
    } else if (field == Field::kValue && book.value.status != Status::kBlank) {
      value = NumberText(book.value);
    } else if (field == Field::kMark && book.mark) {
      value = "T";
    }
    if (!value.empty()) out += std::string(FieldName(field)) + "=" + value + "\n";
  }
  if (book.to_want) out += "want\n";
  if (book.blank) out += "blank\n";
  if (book.note_words_cut > 0) out += "words cut=" + std::to_string(book.note_words_cut) + "\n";
  return out;
}

}  // namespace layouts
