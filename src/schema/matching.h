// The rule by which two books, or a book and a want, have the same author and title: the two
// fields compared with letter case, blanks and punctuation left out.
//
// Folding a text keeps its letters and digits only, each as one capital form:
//   a-z and A-Z       as A-Z; 0-9 as they are
//   code page 437     the accented Latin letters as their plain capital (é, É, è, ê, ë as E;
//                     ç, Ç as C; ñ, Ñ as N; ÿ as Y ...), æ and Æ as AE, ß as SS; the Greek
//                     letters as they are, σ as Σ and φ as Φ
//   everything else   left out: blanks, punctuation, symbols, box drawing, control characters
// So "García Márquez" and "GARCIA MARQUEZ", or "Müller, Hans" and "muller hans", fold alike.
//
// A book has an author-and-title form only when its title folds to something; the author may
// fold to nothing (anonymous works match on the title alone).
#pragma once

#include <string>
#include <string_view>

namespace schema {

// The text's letters and digits in their folded form.
std::string FoldedText(std::string_view text);

// The folded author, "/", the folded title; empty when the title folds to nothing.
std::string AuthorTitleForm(std::string_view author, std::string_view title);

// True when both have an author-and-title form and the forms are equal.
bool SameAuthorAndTitle(std::string_view author1, std::string_view title1, std::string_view author2,
                        std::string_view title2);

}  // namespace schema
