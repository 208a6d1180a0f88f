// The author-and-title key that tells whether two books are one.
#include "layouts/keys.h"

#include <gtest/gtest.h>

namespace layouts {
namespace {

// Two spellings count as one book when AuthorTitleKey gives them equal keys, so the first test
// compares keys in pairs and the second pins the exact bytes. Case, accents, spaces and
// punctuation make no difference, while digits do, which keeps volumes apart.
TEST(KeysTest, OneBookOrTwo) {
  struct Case {
    const char* author_a;
    const char* title_a;
    const char* author_b;
    const char* title_b;
    bool same;
  } cases[] = {
      {"Quillfeather, Mara", "The Salt Orchard", "QUILLFEATHER MARA", "THE SALT ORCHARD.", true},
      {"Holm,  Pia", "A Lantern - for Winter!", "holm pia", "alanternforwinter", true},
      {"G\xC3\xB6"
       "del, Kurt",
       "Proofs", "Godel, Kurt", "PROOFS", true},
      {"Stra\xC3\x9F"
       "er, Jo",
       "T", "Strasser, Jo", "T", true},
      {"\xC3\x86sop", "Fables", "Aesop", "Fables", true},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x92uvres", "Lodz", "OEUVRES", true},
      {"Ren\x65\xCC\x81", "T", "Ren\xC3\xA9", "T", true},  // e and a combining accent
      {"Ferrant, Milo", "L\xE2\x80\x99\xC3\xA9t\xC3\xA9 \xE2\x80\x94 deux", "Ferrant, Milo",
       "l'ete deux", true},
      {"Ab", "C", "A", "Bc", false},  // the author's letters never run into the title's
      {"Holm, Pia", "Winter", "Holm, Pia", "Winter 2", false},
      {"Holm, Pia", "Vol 1", "Holm, Pia", "Vol 2", false},
      {"Holm, Pia", "Winter", "Holm, Per", "Winter", false},
      {"", "Winter", "", "WINTER", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AuthorTitleKey(c.author_a, c.title_a) == AuthorTitleKey(c.author_b, c.title_b),
              c.same)
        << c.author_a << " / " << c.title_a;
  }
}

TEST(KeysTest, Form) {
  // The byte 0x1F divides author from title: "Ab" with "C" gives ab, 0x1F, c, and "A" with "Bc"
  // gives a, 0x1F, bc, so the two stay different.
  EXPECT_EQ(AuthorTitleKey("G\xC3\xB6"
                           "del, Kurt",
                           "Proofs & Refutations"),
            "godelkurt\x1Fproofsrefutations");
  EXPECT_EQ(AuthorTitleKey("", "\xCE\xA3\xCE\xBA\xCE\xB9\xCE\xAD\xCF\x82"),
            "\x1F\xCE\xA3\xCE\xBA\xCE\xB9\xCE\xAD\xCF\x82");  // other scripts as they are
  // With no letters on either side the key is empty, without even the 0x1F; a title alone keeps it
  // in front.
  EXPECT_EQ(AuthorTitleKey("", ""), "");
  EXPECT_EQ(AuthorTitleKey(" ,", "-- !"), "");
  // The form with an output string replaces what it held: "old" must be gone.
  std::string key = "old";
  AuthorTitleKey("A", "B", key);
  EXPECT_EQ(key,
            "a\x1F"
            "b");
}

}  // namespace
}  // namespace layouts
