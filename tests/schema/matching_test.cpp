// The author-and-title rule over a table of pairs, and the folded forms it compares.
#include "schema/matching.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks when two books count as the same by author and title, and what text that rule compares.
// Each row of the table becomes one test, named by the row's first field and run through
// SameAuthorAndTitle. The later test looks at the folded strings themselves, which explain the
// table's outcomes. Accented letters are written as single CP437 bytes.
struct Pair {
  const char* name;
  const char* author1;
  const char* title1;
  const char* author2;
  const char* title2;
  bool same;
};

class PairCases : public testing::TestWithParam<Pair> {};

TEST_P(PairCases, SameAuthorAndTitle) {
  const Pair& p = GetParam();
  EXPECT_EQ(schema::SameAuthorAndTitle(p.author1, p.title1, p.author2, p.title2), p.same);
  // The swapped call proves that the rule is symmetric, so the order of the two books can't change
  // the answer.
  EXPECT_EQ(schema::SameAuthorAndTitle(p.author2, p.title2, p.author1, p.title1), p.same);
}

// A literal is split after a hex escape when the next letter is itself a hex digit: \xA1 followed
// directly by "a" would be read as one longer escape.
INSTANTIATE_TEST_SUITE_P(
    Rule, PairCases,
    testing::Values(
        Pair{"CaseAndBlanks", "Smith, John", "The Book", "SMITH JOHN", "THE  BOOK", true},
        Pair{"PunctuationAndTrailingBlanks", "O'Brien, Flann   ", "At Swim-Two-Birds.",
             "OBrien Flann", "AT SWIM TWO BIRDS", true},
        Pair{"AccentsFolded",
             "Garc\xA1"
             "a M\xA0rquez",
             "Cien a\xA4os", "GARCIA MARQUEZ", "CIEN ANOS", true},
        Pair{"CapitalAccentsFolded", "\x90luard", "Po\x8Ames", "Eluard", "POEMES", true},
        Pair{"UmlautIsTheVowelAlone", "M\x81ller", "Gedichte", "Muller", "Gedichte", true},
        Pair{"UmlautIsNotTheVowelAndE", "M\x81ller", "Gedichte", "Mueller", "Gedichte", false},
        Pair{"SharpSIsSS",
             "Stra\xE1"
             "er",
             "Wege", "STRASSER", "WEGE", true},
        Pair{"AeLigature", "\x91sop", "Fables", "Aesop", "Fables", true},
        Pair{"GreekCapitalAndSmall", "\xE5mith", "Book", "\xE4MITH", "BOOK", true},
        Pair{"BoxDrawingAndSymbolsLeftOut", "Smith\xC4\xCD", "Book \x9C", "Smith", "Book", true},
        Pair{"DigitsCount", "Smith", "Book 1", "Smith", "Book 2", false},
        Pair{"TheBoundaryBetweenAuthorAndTitleCounts", "Smith", "John Book", "Smith John", "Book",
             false},
        Pair{"OtherAuthor", "Smith", "The Book", "Smyth", "The Book", false},
        Pair{"AnonymousWorksMatchOnTheTitle", "", "Beowulf", "  ", "BEOWULF", true},
        Pair{"NoTitleMatchesNothing", "Smith", "", "Smith", "", false},
        Pair{"TitleOfPunctuationMatchesNothing", "Smith", "...", "Smith", "!?", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchingTest, FoldedForms) {
  EXPECT_EQ(schema::FoldedText("Garc\xA1"
                               "a-M\xA0rquez, Gabriel (1927)"),
            "GARCIAMARQUEZGABRIEL1927");
  // The slash keeps the boundary: "Smith" with "John Book" gives SMITH/JOHNBOOK, while "Smith
  // John" with "Book" gives SMITHJOHN/BOOK.
  EXPECT_EQ(schema::AuthorTitleForm("Smith, J.", "the book"), "SMITHJ/THEBOOK");
  EXPECT_EQ(schema::AuthorTitleForm("", "Beowulf"), "/BEOWULF");
  // A title that folds to nothing empties the whole form, author included. Two such forms are
  // equal as strings, yet the table expects no match for them.
  EXPECT_EQ(schema::AuthorTitleForm("Smith", " - "), "");
}

}  // namespace
