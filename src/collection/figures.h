// The collection's figures: how many books the catalogue holds, what they cost and are worth, how
// many are out on loan, how many wants and contacts there are, and the books by subject,
// location, condition, decade of YEAR, media type (KEY2), publisher and author. The at-a-glance
// screen and `folianta stats` show the same figures; this module counts them and draws nothing.
//
// Count opens the catalogue's three tables in the current directory afresh, for reading only and
// without the lock, in work areas of its own, and closes them again; the areas the caller has
// open keep their records, buffers and positions, so it may run beside the open catalogue (also
// inside a form) as well as from the shell. One pass reads every book's record bytes straight
// from the table file; only with a filter is each book also converted into a record.
//
// Every record counts, marked for deletion or not, as the book report counts them. A book counts
// in a group under its field's text without trailing blanks, byte for byte, and under "(none)"
// when the field is blank. The decade of a four-digit YEAR is its first three digits and "0s"
// ("1950s"); any other YEAR counts as it is written. A group's rows come longest first: by books,
// then by value (the larger first), then by name in code page order. A group of more than
// kMaxRows names shows the first kMaxRows - 1 and sums the rest as "(all others)", its last row.
//
// Invariants: the sums are exact to the hundredth for amounts of at most two places (and never
// overflow for any Real48 amount); the counts are 64 bits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "schema/records.h"

namespace collection {

enum class Group { kSubject, kLocation, kCondition, kDecade, kMedia, kPublisher, kAuthor };
inline constexpr int kGroupCount = 7;
inline constexpr size_t kMaxRows = 15;

inline constexpr std::string_view kNone = "(none)";
inline constexpr std::string_view kAllOthers = "(all others)";

struct GroupName {
  Group group;
  std::string_view word;     // on the command line and in the CSV
  std::string_view heading;  // on the screen; the media type's is the second definable label
};
// The groups in the screen's order.
inline constexpr GroupName kGroupNames[kGroupCount] = {
    {Group::kSubject, "subject", "Subject"},       {Group::kLocation, "location", "Location"},
    {Group::kCondition, "condition", "Condition"}, {Group::kDecade, "decade", "Decade"},
    {Group::kMedia, "media", "Media Type"},        {Group::kPublisher, "publisher", "Publisher"},
    {Group::kAuthor, "author", "Author"},
};

struct Row {
  std::string name;  // code page 437
  int64_t books = 0;
  double cost = 0;
  double value = 0;
};

struct Figures {
  int64_t books = 0;
  double cost = 0;
  double value = 0;
  double difference = 0;  // value less cost
  int64_t on_loan = 0;    // LOANED_TO not blank
  int64_t overdue = 0;    // loans out past their due date today
  int64_t wants = 0;
  int64_t contacts = 0;
  std::array<std::vector<Row>, kGroupCount> groups;  // in the order of Group

  const std::vector<Row>& rows(Group group) const { return groups[static_cast<int>(group)]; }
};

// How often the pass reports: before the first book and after every kProgressEvery books.
inline constexpr int32_t kProgressEvery = 4096;

struct Pass {
  // When set, only the books it accepts count.
  std::function<bool(const schema::BookRecord&)> filter;
  // When set, told the books read so far and the table's record count; false stops the pass.
  std::function<bool(int32_t read, int32_t total)> progress;
};

// Counts the catalogue in the current directory into figures. A missing table counts as empty.
// False when the progress procedure stopped the pass; figures are then incomplete.
bool Count(const Pass& pass, Figures* figures);

}  // namespace collection
