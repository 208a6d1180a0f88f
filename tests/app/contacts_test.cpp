// F10 on the whole catalogue: picking, adding and editing contacts, and the paste into the book
// form's field being edited, with its width, its refusals and the cases that paste nothing.
#include "app/contacts.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "catalogue_fixture.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"
#include "schema/tables.h"

namespace app_test {
namespace {

struct Person {
  std::string last, first, company;
};

class ContactTest : public CatalogueTest {
 protected:
  // CONTACT.DBF made before the run with these contacts (the start then adds no seed).
  static void Contacts(const std::vector<Person>& people) {
    runtime::Start();
    table::Start();
    std::vector<table::FieldEntry> fields = schema::CatalogueFields("CONTACT.DBF");
    table::CreateDbf("CONTACT.DBF", fields);
    table::USE("CONTACT", schema::Records().contact);
    for (const Person& p : people) {
      table::ClearRecord();
      schema::Records().contact.last.assign(p.last);
      schema::Records().contact.first.assign(p.first);
      schema::Records().contact.company.assign(p.company);
      table::Append();
    }
    platform::ResetAll();
  }

  // The contacts after a run, "LAST|FIRST|COMPANY|PHONE" without trailing blanks.
  std::vector<std::string> StoredContacts() {
    platform::ResetAll();
    runtime::Start();
    table::Start();
    table::USE("CONTACT", schema::Records().contact);
    std::vector<std::string> rows;
    const schema::ContactRecord& c = schema::Records().contact;
    for (int32_t n = 1; n <= table::RecCount(); ++n) {
      table::GO(n);
      rows.push_back(base::RTrim(c.last.view()) + "|" + base::RTrim(c.first.view()) + "|" +
                     base::RTrim(c.company.view()) + "|" + base::RTrim(c.phone.view()));
    }
    return rows;
  }

  // The one book after a run.
  const schema::BookRecord& Book() {
    ReopenBooks();
    EXPECT_EQ(table::RecCount(), 1);
    table::GO(1);
    return schema::Records().book;
  }
};

// From AUTHOR, the Enters that reach a field of the book form.
std::string Fields(int n) {
  return std::string(n, '\r');
}
constexpr int kToCoauthor = 1, kToYear = 6, kToSource = 8, kToLoanedTo = 16;

TEST_F(ContactTest, F10PastesTheChosenNameCutToTheFieldsWidth) {
  struct Case {
    Person person;
    int to_field;
    std::string pasted;
  } cases[] = {
      {{"Smith", "John", ""}, kToLoanedTo, "John Smith"},
      {{"Smith", "John", "Acme Books"}, kToLoanedTo, "John Smith, Acme Boo"},
      {{"", "", "Acme Books"}, kToSource, " Acme Books"},
      {{"Smith", "John", "Acme Books"}, kToSource, "John Smith, Acme Books"},
      // EDITOR OR CO-AUTHOR shows 37 of its 50 characters: the paste ends where it ends.
      {{"Wolfeschlegels", "Maximiliana", "Antiquarian Booksellers"},
       kToCoauthor,
       "Maximiliana Wolfeschlegels, Antiquari"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    Contacts({c.person});
    Run({{"A" + Fields(c.to_field) + F(10), nullptr},
         {kEnter,
          [] { EXPECT_TRUE(OnScreen("[ <Enter> to Select, <Esc> to Add or Quit ]")) << Screen(); }},
         {kEndForm, [] { EXPECT_TRUE(OnScreen("[ Edit Contact ]")) << Screen(); }},
         {kEndForm, [&] {
            EXPECT_FALSE(OnScreen("[ Edit Contact ]")) << Screen();
            EXPECT_TRUE(OnScreen(c.pasted)) << Screen();
            EXPECT_FALSE(app::AppState().command_active);
            EXPECT_EQ(table::CurrentArea(), 1);
          }}});
    const schema::BookRecord& b = Book();
    const std::string stored = c.to_field == kToLoanedTo ? b.loaned_to.str()
                               : c.to_field == kToSource ? b.source.str()
                                                         : b.coauthor.str();
    EXPECT_EQ(base::RTrim(stored), c.pasted);
    TearDown();
    SetUp();
  }
}

// Nothing reaches the field: Esc in the chooser and no new contact, Esc in the contact form
// (which still writes the contact), a field that takes only digits (with the beep).
TEST_F(ContactTest, NoPasteWithoutAFinishedContactOrIntoDigits) {
  Contacts({{"Smith", "John", ""}});
  int tones = 0;
  // The fourth digit of the year moves on to CITY.
  Run({{"A" + Fields(kToYear) + "1999" + Fields(kToLoanedTo - kToYear - 1) + "Bob" + F(10) + kEsc,
        nullptr},
       {"N", [] { EXPECT_TRUE(OnScreen("Add new contact?")) << Screen(); }},
       {F(10) + kEnter + Fields(7) + "555-1234" + kEsc,
        [] { EXPECT_TRUE(At(38, 13, "LOANED TO: Bob ")) << Screen(); }},
       // Back to YEAR (ten fields up), then a contact finished with Ctrl+W.
       {std::string() + kUp + kUp + kUp + kUp + kUp + kUp + kUp + kUp + kUp + kUp + F(10) + kEnter +
            kEndForm,
        [&] {
          EXPECT_TRUE(At(38, 13, "LOANED TO: Bob ")) << Screen();
          tones = platform::headless::ToneCount();
        }},
       {kEndForm, [&] {
          EXPECT_TRUE(At(46, 8, "YEAR: 1999")) << Screen();
          EXPECT_GT(platform::headless::ToneCount(), tones);
        }}});
  const schema::BookRecord& b = Book();
  EXPECT_EQ(b.year.str(), "1999");
  EXPECT_EQ(base::RTrim(b.loaned_to.view()), "Bob");
  EXPECT_EQ(StoredContacts(), std::vector<std::string>{"Smith|John||555-1234"});
}

// From the main menu F10 edits and adds contacts and pastes into nothing; a new contact left
// with Esc is still appended.
TEST_F(ContactTest, FromTheMainMenuContactsAreEditedAndAddedOnly) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr},
       {F(10), nullptr},
       {kEnter + Fields(7) + "555" + kEndForm,
        [] {
          EXPECT_TRUE(At(10, 6, "Quillfeather, Marian : Folianta Antiquarian Books ")) << Screen();
        }},
       {F(10) + kEsc + "Y",
        [] {
          EXPECT_FALSE(OnScreen("[ Edit Contact ]")) << Screen();
          EXPECT_TRUE(At(4, 3, "AUTHOR: Austen "));
        }},
       {"smith" + kEnter + "john" + kEsc,
        [] { EXPECT_TRUE(At(10, 7, " Last Name: ")) << Screen(); }},
       {F(10) + kEnd, nullptr},
       {kEsc + "N", [] { EXPECT_TRUE(At(10, 19, "Smith, John ")) << Screen(); }}});
  EXPECT_EQ(StoredContacts(),
            (std::vector<std::string>{"Quillfeather|Marian|Folianta Antiquarian Books|555",
                                      "Smith|John||"}));
  const schema::BookRecord& b = Book();
  EXPECT_EQ(base::RTrim(b.author.view()), "Austen");
  EXPECT_EQ(base::RTrim(b.title.view()), "EMMA");
}

TEST(ContactLine, NamesAndCompanyAsTheChooserShowsThem) {
  struct Case {
    Person person;
    std::string line;
  } cases[] = {
      {{"Smith", "John", "Acme"}, "Smith, John : Acme"},
      {{"Smith", "", "Acme"}, "Smith : Acme"},
      {{"", "John", ""}, "John"},
      {{"", "", "Acme"}, "Acme"},
      {{"", "", ""}, ""},
  };
  for (const Case& c : cases) {
    app::Reset();
    schema::ContactRecord& r = schema::Records().contact;
    r.last.assign(c.person.last + "   ");
    r.first.assign(c.person.first + "  ");
    r.company.assign(c.person.company + " ");
    EXPECT_EQ(app::ContactLine(), c.line);
  }
}

}  // namespace
}  // namespace app_test
