// The key that tells whether two books are one by their author and title, for an import that
// never adds a book twice (isbn::Key is the other key, by the ISBN).
//
// Letter case, blanks and punctuation do not count, and a letter with a mark counts as its base
// letter (é as e, ß as ss, Æ as ae), so "Gödel, Escher, Bach" and "GODEL ESCHER BACH" are one.
// Letters outside the Latin script are compared as they are.
#pragma once

#include <string>
#include <string_view>

namespace layouts {

// The key of an author and a title (UTF-8) into out; empty when neither holds a letter or a
// digit, which matches nothing.
void AuthorTitleKey(std::string_view author, std::string_view title, std::string& out);
std::string AuthorTitleKey(std::string_view author, std::string_view title);

}  // namespace layouts
