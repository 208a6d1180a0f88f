// The want list's keys on the whole catalogue: F6 over the book form and inside Find, the want
// form's capitals and its Esc, editing and deleting through the chooser, the empty list.
#include "app/wants.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "catalogue_fixture.h"
#include "runtime/runtime.h"
#include "schema/buffers.h"

namespace app_test {
namespace {

class WantTest : public CatalogueTest {
 protected:
  // The records of WANT.DBF after a run, "AUTHOR|TITLE|EDITION|NOTE" without trailing blanks,
  // a deleted one marked with a leading "*".
  std::vector<std::string> Wants() {
    // The table is opened afresh after the program has ended, so the rows come from the file and
    // not from buffers the run left behind. This also resets the platform, so checks of the screen
    // belong before a call to it.
    platform::ResetAll();
    runtime::Start();
    table::Start();
    table::USE("WANT", schema::Records().want);
    std::vector<std::string> rows;
    const schema::WantRecord& w = schema::Records().want;
    // Records are numbered from 1 and read in the order they were appended, not in the author
    // order of the chooser.
    for (int32_t n = 1; n <= table::RecCount(); ++n) {
      // GO fills the buffer bound by USE, which is the one w refers to, so w shows a new record in
      // each round.
      table::GO(n);
      rows.push_back(std::string(w.deleted ? "*" : "") + base::RTrim(w.author.view()) + "|" +
                     base::RTrim(w.title.view()) + "|" + base::RTrim(w.edition.view()) + "|" +
                     base::RTrim(w.note.view()));
    }
    return rows;
  }
};

// Keys of the want form: author, title, edition, then Ctrl+W.
std::string WantKeys(const std::string& author, const std::string& title,
                     const std::string& edition = "") {
  // The form is ended from EDITION, so NOTE stays empty and the row read back ends in a bar, as in
  // "Tolkien|THE HOBBIT|first|".
  return author + kEnter + title + kEnter + edition + kEndForm;
}

// The book form is left half edited while a second form runs on another table. Its text, its
// cursor and the current work area all have to come back before typing can go on.
TEST_F(WantTest, F6InsideTheBookFormAddsAWantAndTheFormGoesOnWhereItWas) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr},
       // Edit: into TITLE, overwrite its first letter, then F6.
       {"E" + kEnter + kEnter + "X" + F(6), nullptr},
       {WantKeys("Tolkien", "the hobbit", "first"),
        [] {
          // This check runs before the want's keys are sent, so it sees the form as F6 opened it.
          EXPECT_TRUE(OnScreen("[ Add Want ]")) << Screen();
          EXPECT_TRUE(At(12, 11, " Author: "));
          EXPECT_TRUE(At(12, 14, "   Note: "));
          EXPECT_TRUE(At(4, 3, "AUTHOR: Austen")) << "the want form covers only its box";
          EXPECT_EQ(table::CurrentArea(), 2);
        }},
       {"Y" + kEndForm,
        [] {
          EXPECT_FALSE(OnScreen("[ Add Want ]")) << Screen();
          EXPECT_TRUE(At(4, 5, "TITLE: XMMA"));
          // The label starts in column 4 and takes 7 columns, so the typed X stands in column 11
          // and the cursor in 12. The Y sent next lands there and turns XMMA into XYMA.
          EXPECT_EQ(screen::WhereX(), 12) << "the cursor after the X typed into TITLE";
          EXPECT_EQ(screen::WhereY(), 5);
          EXPECT_EQ(table::CurrentArea(), 1);
          EXPECT_FALSE(app::AppState().command_active);
        }},
       {"", [] { EXPECT_TRUE(At(4, 5, "TITLE: XYMA")) << Screen(); }}});
  EXPECT_EQ(DbfRows("AUTHOR,TITLE"), std::vector<std::string>{" Austen|XYMA"});
  // The title typed in small letters is stored in capitals, while author and edition stay as
  // typed.
  EXPECT_EQ(Wants(), std::vector<std::string>{"Tolkien|THE HOBBIT|first|"});
}

TEST_F(WantTest, F6InTheFindPromptDoesNothing) {
  Run({{AddBookKeys("Austen", "Emma"), nullptr},
       {"F" + F(6), nullptr},
       {kEsc, [] {
          EXPECT_FALSE(OnScreen("[ Add Want ]")) << Screen();
          EXPECT_TRUE(OnScreen("[ Enter Author to find. ]"));
        }}});
  // A want appended behind the prompt would not show on the screen, so the table is read as well.
  EXPECT_TRUE(Wants().empty());
}

TEST_F(WantTest, EscInTheAddFormStillAppends) {
  Run({{F(6) + "Orwell" + kEnter + "animal farm" + kEsc, nullptr},
       {F(6) + kEsc, [] { EXPECT_EQ(table::CurrentArea(), 1); }}});
  // Esc ends the form but does not cancel the record: the first keeps what was typed, and the
  // second, left at once, is stored blank as "|||".
  EXPECT_EQ(Wants(), (std::vector<std::string>{"Orwell|ANIMAL FARM||", "|||"}));
}

TEST_F(WantTest, EditPicksAWantThroughTheChooserAndEscStillRewrites) {
  Run({{F(6) + WantKeys("Tolkien", "the hobbit"), nullptr},
       {F(6) + WantKeys("Austen", "emma"), nullptr},
       {F(7), nullptr},
       // Esc in the chooser changes nothing.
       {kEsc,
        [] {
          // The chooser lists Austen first although Tolkien was appended first, so one Down
          // reaches Tolkien.
          EXPECT_TRUE(OnScreen("[ <Enter> to Select Want to Edit, <Esc> to Quit ]")) << Screen();
          EXPECT_TRUE(At(10, 6, "Austen : EMMA "));
          EXPECT_TRUE(At(10, 7, "Tolkien : THE HOBBIT "));
        }},
       {F(7) + kDown + kEnter, [] { EXPECT_FALSE(OnScreen("Select Want")) << Screen(); }},
       {kEnter + kEnter + "2nd" + kEsc, [] {
          EXPECT_TRUE(OnScreen("[ Edit Want ]")) << Screen();
          EXPECT_TRUE(At(12, 11, " Author: Tolkien"));
        }}});
  // The edit rewrites Tolkien's own record, which stays first in the file. The "2nd" typed before
  // Esc is kept, as in the add form.
  EXPECT_EQ(Wants(), (std::vector<std::string>{"Tolkien|THE HOBBIT|2nd|", "Austen|EMMA||"}));
}

TEST_F(WantTest, DeletingTheOnlyWantLeavesAnEmptyList) {
  Run({{F(6) + WantKeys("Orwell", "1984"), nullptr},
       {F(8) + kEnter, nullptr},
       {"N",
        [] {
          // The want is shown above the question. N keeps it, which is why the next step can
          // choose the same want again and answer Y.
          EXPECT_TRUE(At(12, 8, " Author: Orwell")) << Screen();
          EXPECT_TRUE(At(12, 9, "  Title: 1984"));
          EXPECT_TRUE(OnScreen("Delete this want?"));
        }},
       {F(8) + kEnter + "Y", [] { EXPECT_FALSE(OnScreen("Delete this want?")) << Screen(); }},
       {F(7), nullptr},
       {kEnter + F(8), [] { EXPECT_TRUE(OnScreen("Database is empty.")) << Screen(); }},
       {kEnter, [] { EXPECT_TRUE(OnScreen("Database is empty.")) << Screen(); }},
       {"", [] { EXPECT_EQ(table::CurrentArea(), 1); }}});
  // Wants() would list a record that was merely marked as deleted, with a "*", so an empty result
  // means the record is gone from the table.
  EXPECT_TRUE(Wants().empty());
}

// Needs no run: the line is built from the shared want buffer, which is filled by hand here. The
// blank inside "Le Guin" has to survive the trimming.
TEST(WantLine, AuthorAndTitleWithoutTrailingBlanks) {
  app::Reset();
  schema::WantRecord& w = schema::Records().want;
  w.author.assign("Le Guin   ");
  w.title.assign("THE DISPOSSESSED   ");
  EXPECT_EQ(app::WantLine(), "Le Guin : THE DISPOSSESSED");
}

}  // namespace
}  // namespace app_test
