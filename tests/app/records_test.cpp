// The record structs against the table layouts, field by field: a struct whose members are in
// another order than the table's fields keeps its size, and every stored book would then hold
// the wrong data for other readers.
#include "schema/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/reset.h"
#include "runtime/runtime.h"
#include "schema/tables.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace app_test {
namespace {

// Pairs a field's name in the table with a function that finds the matching member in a record.
// The address is returned as a plain pointer because the members have different types.
template <typename Record>
struct Member {
  const char* field;
  std::function<const void*(const Record&)> address;
};

template <typename Record>
using Members = std::vector<Member<Record>>;

// Needs one entry for each field of the table, since ExpectLayout compares the counts. The order
// of the entries does not matter, as fields are looked up by name. The six note fields are one
// array in the struct, so NOTE1 is note[0] and NOTE6 is note[5].
const Members<schema::BookRecord> kBook = {
    {"AUTHOR", [](const auto& r) { return &r.author; }},
    {"COAUTHOR", [](const auto& r) { return &r.coauthor; }},
    {"TITLE", [](const auto& r) { return &r.title; }},
    {"SUBJECT", [](const auto& r) { return &r.subject; }},
    {"EDITION", [](const auto& r) { return &r.edition; }},
    {"PUBLISHER", [](const auto& r) { return &r.publisher; }},
    {"YEAR", [](const auto& r) { return &r.year; }},
    {"CITY", [](const auto& r) { return &r.city; }},
    {"SOURCE", [](const auto& r) { return &r.source; }},
    {"CONDITION", [](const auto& r) { return &r.condition; }},
    {"COST", [](const auto& r) { return &r.cost; }},
    {"VALUE", [](const auto& r) { return &r.value; }},
    {"BUY_DATE", [](const auto& r) { return &r.buy_date; }},
    {"VALUE_DATE", [](const auto& r) { return &r.value_date; }},
    {"REFERENCE", [](const auto& r) { return &r.reference; }},
    {"LOCATION", [](const auto& r) { return &r.location; }},
    {"LOANED_TO", [](const auto& r) { return &r.loaned_to; }},
    {"KEY1", [](const auto& r) { return &r.key1; }},
    {"KEY2", [](const auto& r) { return &r.key2; }},
    {"NOTE1", [](const auto& r) { return &r.note[0]; }},
    {"NOTE2", [](const auto& r) { return &r.note[1]; }},
    {"NOTE3", [](const auto& r) { return &r.note[2]; }},
    {"NOTE4", [](const auto& r) { return &r.note[3]; }},
    {"NOTE5", [](const auto& r) { return &r.note[4]; }},
    {"NOTE6", [](const auto& r) { return &r.note[5]; }},
    {"MARK", [](const auto& r) { return &r.mark; }},
};

// Here the note is a single member, not an array as in the book record.
const Members<schema::WantRecord> kWant = {
    {"AUTHOR", [](const auto& r) { return &r.author; }},
    {"TITLE", [](const auto& r) { return &r.title; }},
    {"EDITION", [](const auto& r) { return &r.edition; }},
    {"NOTE", [](const auto& r) { return &r.note; }},
    {"MARK", [](const auto& r) { return &r.mark; }},
};

const Members<schema::ContactRecord> kContact = {
    {"TITLE", [](const auto& r) { return &r.title; }},
    {"FIRST", [](const auto& r) { return &r.first; }},
    {"LAST", [](const auto& r) { return &r.last; }},
    {"POSITION", [](const auto& r) { return &r.position; }},
    {"COMPANY", [](const auto& r) { return &r.company; }},
    {"ADDRESS", [](const auto& r) { return &r.address; }},
    {"CITY", [](const auto& r) { return &r.city; }},
    {"STATE", [](const auto& r) { return &r.state; }},
    {"ZIP", [](const auto& r) { return &r.zip; }},
    {"PHONE", [](const auto& r) { return &r.phone; }},
    {"FAX", [](const auto& r) { return &r.fax; }},
    {"MARK", [](const auto& r) { return &r.mark; }},
    {"NOTE", [](const auto& r) { return &r.note; }},
    {"TYPE", [](const auto& r) { return &r.type; }},
};

class RecordLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    // With reporting at once turned off, an error from making or opening a table is left for
    // ExpectLayout to find through ErrorCode.
    errors::SetReportAtOnce(false);
    table::Start();
  }
  void TearDown() override { platform::ResetAll(); }

  // Creates the table from its definitions, opens it over a record of the struct, and compares
  // where the engine puts each field in the record with where the struct keeps its member.
  template <typename Record>
  void ExpectLayout(const char* table_name, const Members<Record>& members) {
    // TITLE and MARK occur in all three tables, so a failure that gave only the field's name would
    // not tell which table it came from.
    SCOPED_TRACE(table_name);
    std::vector<table::FieldEntry> fields = schema::CatalogueFields(table_name);
    table::CreateDbf(table_name, fields);
    Record record{};
    table::USE(table_name, record);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    // The loop below goes over the members, so it would not notice a table field that has no
    // entry. Comparing the counts first catches a field added to the table alone.
    ASSERT_EQ(static_cast<size_t>(table::FieldCount()), members.size());
    const auto* base = reinterpret_cast<const char*>(&record);
    for (const Member<Record>& m : members) {
      int n = table::FieldNo(m.field);
      // FieldNo gives 0 for a name the table does not have, so this must hold before the number is
      // used to ask for an address.
      ASSERT_NE(n, 0) << m.field;
      const auto* engine = static_cast<const char*>(table::FieldAddress(n));
      const auto* member = static_cast<const char*>(m.address(record));
      // Both sides are byte offsets from the start of the same record. If the members for CITY and
      // SOURCE changed places, the size of the struct would stay the same, but the offsets would
      // no longer agree. EXPECT lets the loop go on, so one run lists every field that is out of
      // place.
      EXPECT_EQ(engine - base, member - base) << m.field;
    }
    // The open table works on the local record, so it is closed before that record goes out of
    // scope.
    table::CloseDbf();
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it is there for as long
  // as the tables are in use.
  test_support::Sandbox sandbox_{"records"};
};

TEST_F(RecordLayoutTest, EveryFieldLiesWhereItsMemberIs) {
  ExpectLayout("FO.DBF", kBook);
  ExpectLayout("WANT.DBF", kWant);
  ExpectLayout("CONTACT.DBF", kContact);
}

}  // namespace
}  // namespace app_test
