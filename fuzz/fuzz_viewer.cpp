// Opens arbitrary bytes as a text file in the viewer's line reader, with a block size the first
// byte chooses (so lines cross block edges), walks every line forwards and back, reads each
// line's text and looks for every topic. Both walks must meet the same number of lines and every
// text must fit the viewer's width.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "viewer/lines.h"

namespace {

const std::string& Path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/fuzz_viewer_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made) + "/FUZZ.TXT";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  viewer::LineFile lines(1 + data[0] % 64);
  if (lines.Open(Path()) != 0) return 0;
  const int64_t most = static_cast<int64_t>(size) + 1;
  int64_t forward = 0;
  for (int64_t line = lines.First(); line != viewer::kNoLine; line = lines.Next(line)) {
    if (++forward > most) std::abort();
    if (lines.Text(line).size() > viewer::kLineWidth) std::abort();
  }
  int64_t back = 0;
  for (int64_t line = lines.Last(); line != viewer::kNoLine; line = lines.Prev(line)) {
    if (++back > most) std::abort();
  }
  if (forward != back) std::abort();
  for (uint8_t key : std::string("AZ09M")) lines.Topic(key);
  return 0;
}
