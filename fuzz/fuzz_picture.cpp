// Parses arbitrary picture texts for fields of every width and type, then puts the literals into
// a text and checks every character at every position of the template, as the editor does. The
// first byte chooses the field's type and width, the rest is the picture and the typed bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/forms.h"
#include "forms/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const uint8_t kTypes[] = {forms::kString, forms::kDate, forms::kTime, forms::kReal};
  std::string value;
  forms::Get g;
  g.var = forms::Var(value);
  g.type = kTypes[data[0] & 3];
  g.width = 1 + (data[0] >> 2);
  g.get_col = 1 + data[1] % 80;
  g.last_col = g.get_col + g.width - 1;
  size_t split = 2 + (size - 2) / 2;
  std::string picture(reinterpret_cast<const char*>(data + 2), split - 2);
  std::string typed(reinterpret_cast<const char*>(data + split), size - split);
  forms::ApplyPicture(g, picture);
  int positions = static_cast<int>(g.tmpl.empty() ? g.width : g.tmpl.size());
  if (g.last_col < g.get_col - 1) std::abort();
  std::string text(static_cast<size_t>(positions), ' ');
  forms::PutLiterals(g, text);
  if (text.size() < static_cast<size_t>(positions)) std::abort();
  for (int pos = 1; pos <= positions; ++pos) {
    forms::IsLiteralAt(g, pos);
    int next = forms::SkipLiteralsForward(g, pos);
    if (next < pos) std::abort();
    for (unsigned char c : typed) forms::AcceptChar(g, pos, c);
  }
  return 0;
}
