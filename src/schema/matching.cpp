// Folding texts for the author-and-title rule: one table of what each byte becomes.
#include "schema/matching.h"

#include <array>

namespace schema {
namespace {

using Folds = std::array<std::string_view, 256>;

Folds MakeFolds() {
  Folds f{};
  for (int c = '0'; c <= '9'; ++c) f[c] = std::string_view("0123456789" + (c - '0'), 1);
  static constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int c = 0; c < 26; ++c) f['A' + c] = f['a' + c] = kCapitals.substr(c, 1);
  struct Fold {
    uint8_t byte;
    std::string_view as;
  };
  static constexpr Fold kAccented[] = {
      {0x80, "C"}, {0x81, "U"}, {0x82, "E"}, {0x83, "A"},  {0x84, "A"},  {0x85, "A"},  {0x86, "A"},
      {0x87, "C"}, {0x88, "E"}, {0x89, "E"}, {0x8A, "E"},  {0x8B, "I"},  {0x8C, "I"},  {0x8D, "I"},
      {0x8E, "A"}, {0x8F, "A"}, {0x90, "E"}, {0x91, "AE"}, {0x92, "AE"}, {0x93, "O"},  {0x94, "O"},
      {0x95, "O"}, {0x96, "U"}, {0x97, "U"}, {0x98, "Y"},  {0x99, "O"},  {0x9A, "U"},  {0xA0, "A"},
      {0xA1, "I"}, {0xA2, "O"}, {0xA3, "U"}, {0xA4, "N"},  {0xA5, "N"},  {0xE1, "SS"},
  };
  for (const Fold& fold : kAccented) f[fold.byte] = fold.as;
  // The Greek letters, each as itself, the two with a capital in the code page as the capital.
  static constexpr std::string_view kGreek = "\xE0\xE2\xE3\xE4\xE6\xE7\xE8\xE9\xEA\xEB\xEE";
  for (size_t i = 0; i < kGreek.size(); ++i)
    f[static_cast<uint8_t>(kGreek[i])] = kGreek.substr(i, 1);
  f[0xE5] = kGreek.substr(3, 1);  // sigma as capital sigma
  f[0xED] = kGreek.substr(6, 1);  // phi as capital phi
  return f;
}

const Folds& TheFolds() {
  static const Folds folds = MakeFolds();
  return folds;
}

void AppendFolded(std::string& out, std::string_view text) {
  const Folds& folds = TheFolds();
  for (char c : text) out += folds[static_cast<uint8_t>(c)];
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
