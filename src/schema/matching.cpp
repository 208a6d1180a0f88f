// Folding texts for the author-and-title rule: one table of what each byte becomes.
#include "schema/matching.h"

#include <array>
#include <cstdint>

namespace schema {
namespace {

// What one byte folds to: up to two characters.
struct Fold {
  uint8_t length = 0;
  std::array<char, 2> text{};
};
using Folds = std::array<Fold, 256>;

void Set(Folds& f, uint8_t byte, std::string_view as) {
  f[byte].length = static_cast<uint8_t>(as.size());
  for (size_t i = 0; i < as.size(); ++i) f[byte].text[i] = as[i];
}

Folds MakeFolds() {
  Folds f{};
  for (char c = '0'; c <= '9'; ++c) Set(f, static_cast<uint8_t>(c), std::string_view(&c, 1));
  for (char c = 'A'; c <= 'Z'; ++c) {
    Set(f, static_cast<uint8_t>(c), std::string_view(&c, 1));
    Set(f, static_cast<uint8_t>(c - 'A' + 'a'), std::string_view(&c, 1));
  }
  struct Accented {
    uint8_t byte;
    std::string_view as;
  };
  static constexpr Accented kAccented[] = {
      {0x80, "C"}, {0x81, "U"}, {0x82, "E"}, {0x83, "A"},  {0x84, "A"},  {0x85, "A"},  {0x86, "A"},
      {0x87, "C"}, {0x88, "E"}, {0x89, "E"}, {0x8A, "E"},  {0x8B, "I"},  {0x8C, "I"},  {0x8D, "I"},
      {0x8E, "A"}, {0x8F, "A"}, {0x90, "E"}, {0x91, "AE"}, {0x92, "AE"}, {0x93, "O"},  {0x94, "O"},
      {0x95, "O"}, {0x96, "U"}, {0x97, "U"}, {0x98, "Y"},  {0x99, "O"},  {0x9A, "U"},  {0xA0, "A"},
      {0xA1, "I"}, {0xA2, "O"}, {0xA3, "U"}, {0xA4, "N"},  {0xA5, "N"},  {0xE1, "SS"},
  };
  for (const Accented& a : kAccented) Set(f, a.byte, a.as);
  // The Greek letters, each as itself, the two with a capital in the code page as the capital.
  static constexpr std::string_view kGreek = "\xE0\xE2\xE3\xE4\xE6\xE7\xE8\xE9\xEA\xEB\xEE";
  for (char c : kGreek) Set(f, static_cast<uint8_t>(c), std::string_view(&c, 1));
  Set(f, 0xE5, "\xE4");  // sigma as capital sigma
  Set(f, 0xED, "\xE8");  // phi as capital phi
  return f;
}

const Folds& TheFolds() {
  static const Folds folds = MakeFolds();
  return folds;
}

// Written two characters at a time into room made first: the key makers fold every record read.
void AppendFolded(std::string& out, std::string_view text) {
  const Folds& folds = TheFolds();
  size_t at = out.size();
  out.resize(at + 2 * text.size());
  char* p = out.data() + at;
  for (char c : text) {
    const Fold& f = folds[static_cast<uint8_t>(c)];
    p[0] = f.text[0];
    p[1] = f.text[1];
    p += f.length;
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

}  // namespace

std::string FoldedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(out, text);
  return out;
}

std::string AuthorTitleForm(std::string_view author, std::string_view title) {
  std::string out;
  out.reserve(author.size() + title.size() + 1);
  AppendFolded(out, author);
  out += '/';
  const size_t title_at = out.size();
  AppendFolded(out, title);
  if (out.size() == title_at) out.clear();
  return out;
}

bool SameAuthorAndTitle(std::string_view author1, std::string_view title1, std::string_view author2,
                        std::string_view title2) {
  const std::string form = AuthorTitleForm(author1, title1);
  return !form.empty() && form == AuthorTitleForm(author2, title2);
}

}  // namespace schema
