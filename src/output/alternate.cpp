// The alternate file: opening with APPEND, collecting the bytes, writing them out and closing.
#include "base/text.h"
#include "errors/errors.h"
#include "output/output.h"
#include "output/state.h"
#include "platform/files.h"

namespace output {

using internal::S;

namespace {

constexpr size_t kBlock = 64 * 1024;

// Leading and trailing blanks removed, every run of two blanks made one.
std::string Tidy(std::string_view text) {
  // Single blanks let SetAlternateTo take the first blank as the end of the name.
  std::string tidy = base::Trim(text);
  for (size_t at; (at = tidy.find("  ")) != std::string::npos;) tidy.erase(at, 1);
  return tidy;
}

void Fail(int code, const std::string& text) {
  // Reads alternate_name, so callers must clear the name only after reporting.
  errors::SetError(code, text + platform::DisplayPath(S().alternate_name));
}

int Open(const std::string& path, bool append) {
  if (!append) return S().alternate.Create(path);
  int rc = S().alternate.Open(path, platform::File::Mode::kReadWrite);
  // Writing goes by position, so appending starts from the present size of the file. For a created
  // file the caller has already set the position to 0.
  if (rc == 0) rc = S().alternate.Size(&S().alternate_written);
  return rc;
}

}  // namespace

namespace internal {

void AppendToAlternate(std::string_view text) {
  S().alternate_pending.append(text);
  // Bytes gather until 65536 are pending, then all of them go out in one write.
  if (S().alternate_pending.size() >= kBlock) FlushAlternate();
}

void FlushAlternate() {
  State& s = S();
  if (!s.alternate_open || s.alternate_pending.empty()) return;
  int rc = s.alternate.WriteAt(s.alternate_written, s.alternate_pending.data(),
                               s.alternate_pending.size());
  // The position moves on and the buffer is emptied whatever rc says, so a failed block is not
  // tried again.
  s.alternate_written += s.alternate_pending.size();
  s.alternate_pending.clear();
  if (rc != 0) Fail(rc, "Output error, alternate file: ");
}

}  // namespace internal

void SetAlternateTo(std::string_view name_and_options) {
  // The former file is flushed and closed before its state is reused. An empty name therefore just
  // closes it.
  CloseAlternate();
  std::string text = base::UpperAscii(Tidy(name_and_options));
  if (text.empty()) return;
  bool append = false;
  if (size_t blank = text.find(' '); blank != std::string::npos) {
    // "log append" arrives here as "LOG APPEND", giving the name LOG and append true. Any other
    // second word is dropped and the file is created anew.
    append = text.compare(blank + 1, 6, "APPEND") == 0;
    text.erase(blank);
  }
  if (!platform::HasExtension(text)) text += ".TXT";
  std::string path = platform::ResolvePath(text);
  // Opening for append needs an existing file, so a missing one is created instead.
  if (!platform::FileExists(path)) append = false;
  internal::State& s = S();
  // Set before Open so that Fail can name the file.
  s.alternate_name = path;
  s.alternate_written = 0;
  if (int rc = Open(path, append); rc != 0) {
    Fail(rc, "Error creating alternate file: ");
    s.alternate_name.clear();
    return;
  }
  s.alternate_open = true;
}

void AlternateOn() {
  if (S().alternate_open) S().alternate_on = true;
}

void AlternateOff() {
  S().alternate_on = false;
}

bool AlternateIsOn() {
  return S().alternate_on;
}

bool AlternateOpen() {
  return S().alternate_open;
}

const std::string& AlternateName() {
  return S().alternate_name;
}

void CloseAlternate() {
  internal::State& s = S();
  s.alternate_on = false;
  if (!s.alternate_open) return;
  // Must run while alternate_open is still true, since FlushAlternate does nothing otherwise. The
  // name is cleared last because both error messages use it.
  internal::FlushAlternate();
  int rc = s.alternate.Close();
  s.alternate_open = false;
  if (rc != 0) Fail(rc, "Output error, alternate file: ");
  s.alternate_name.clear();
}

}  // namespace output
