// Export of the records from the current one to the end of file: fixed-width SDF text, SDF
// with blank delimiters, and the merge formats for word processors.
#include <cstring>
#include <string_view>

#include "base/record_types.h"
#include "base/text.h"
#include "errors/errors.h"
#include "table/convert.h"
#include "table/names.h"
#include "table/workarea.h"

namespace table {

namespace {

using namespace std::string_view_literals;

constexpr size_t kOutputBlock = 64 * 1024;

struct MergeFormat {
  std::string_view field_end;
  std::string_view record_end;
  std::string_view quote;
  bool end_mark;
};

// Formats 0 to 5 (4 has no field end of its own and is refused).
const MergeFormat* FormatFor(int format) {
  static const MergeFormat kFormats[] = {
      {"\x12\x0A"sv, "\x05\x0A"sv, ""sv, false},
      {"\xDE\x31\x04\x00\x04\x00\x31\x16\x0A"sv, "\xDE\x34\x06\x00\x09\x00\x06\x00\x34\xDE\x0A"sv,
       ""sv, false},
      {","sv, "\x0A\x0D"sv, ""sv, true},
      {","sv, "\x0A\x0D"sv, "\""sv, true},
      {""sv, ""sv, ""sv, false},
      {"\\"sv, "\x0A\x0D"sv, ""sv, true},
  };
  if (format < 0 || format > 5 || format == 4) return nullptr;
  return &kFormats[format];
}

// The document prefix of format 1, before its field-names record.
constexpr std::string_view kFormat1Prefix =
    "\xFF\x57\x50\x43\x1A\x00\x00\x00\x01\x0A\x00\x01\x00\x00\x00\x00\xFB\xFF\x00\x00\x00\x00"
    "\x00\x00\x00\x00"sv;
constexpr std::string_view kFormat1NamesStart = "\xDE\x62\x04\x00\x04\x00\x62\xDE"sv;
constexpr std::string_view kFormat1NamesEnd = "\x7E\xDE\x34\x06\x00\x00\x00\x06\x00\x34\xDE\x0C"sv;

// The export file, written in large blocks; every failure is reported with the operation text.
class Output {
 public:
  explicit Output(std::string op) : op_(std::move(op)) {}
  ~Output() { file_.Close(); }

  bool Create(const std::string& name) { return Check(file_.Create(name)); }
  bool Write(std::string_view bytes) {
    pending_.append(bytes);
    return pending_.size() < kOutputBlock || Flush();
  }
  bool Flush() {
    int rc = file_.WriteAt(written_, pending_.data(), pending_.size());
    written_ += pending_.size();
    pending_.clear();
    return Check(rc);
  }
  bool Close() { return Flush() && Check(file_.Close()); }

 private:
  bool Check(int rc) {
    if (rc == 0) return true;
    file_.Close();
    Fail(rc, op_);
    return false;
  }

  std::string op_;
  platform::File file_;
  std::string pending_;
  uint64_t written_ = 0;
};

// Restores the export mode and record procedure when CopyToMerge returns.
class MergeMode {
 public:
  MergeMode(int format, RecordProc proc) {
    S().export_mode = format + 1;
    S().record_proc = proc;
  }
  ~MergeMode() {
    S().export_mode = 0;
    S().record_proc = nullptr;
  }
};

std::string_view BufferText(const uint8_t* p, size_t capacity) {
  return std::string_view(reinterpret_cast<const char*>(p + 1), p[0] > capacity ? capacity : p[0]);
}

// The value text of field i of the current record.
std::string ValueText(const Descriptor& d, size_t i) {
  const FieldEntry& f = d.fields[i];
  const uint8_t* p = d.record_buffer + d.buffer_offsets[i];
  if (f.type == 'D') return std::string(BufferText(p, 10));
  if (f.type == 'M') {
    int32_t block;
    std::memcpy(&block, p, 4);
    return block != 0 ? "MEMO" : "memo";
  }
  if (!S().record_proc) {
    return std::string(reinterpret_cast<const char*>(d.file_record.data() + f.offset), f.length);
  }
  if (f.type == 'C') return std::string(BufferText(p, f.length));
  if (f.type == 'L') return *p ? "T" : "F";
  if (f.decimals == 0) {
    int32_t value;
    std::memcpy(&value, p, 4);
    return FormatInteger(value, f.length);
  }
  base::Real48 value;
  std::memcpy(value.b, p, 6);
  return FormatReal(value, f.length, f.decimals);
}

// One output line for the current record: blank-delimited SDF (format nullptr) or a merge
// format.
std::string Line(const Descriptor& d, const MergeFormat* format) {
  std::string line;
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const bool last = i + 1 == d.fields.size();
    std::string value = ValueText(d, i);
    if (!format) {
      line += value;
      line += last ? "\x0A\x0D" : " ";
      continue;
    }
    line += format->quote;
    line += base::RTrim(value);
    line += format->quote;
    line += last ? format->record_end : format->field_end;
  }
  return line;
}

std::string Format1Start(const Descriptor& d) {
  std::string start(kFormat1Prefix);
  start += kFormat1NamesStart;
  for (const FieldEntry& f : d.fields) start += f.name + "~";
  start += kFormat1NamesEnd;
  return start;
}

// Writes the records from the current one to the end of file. sdf_plain: the file records as
// they are; otherwise lines of values (format nullptr: blank-delimited).
void Export(Descriptor& d, Output& out, bool sdf_plain, const MergeFormat* format, bool end_mark) {
  const size_t rl = d.header.record_length;
  while (!dEOF()) {
    if (sdf_plain) {
      if (!out.Write(
              std::string_view(reinterpret_cast<const char*>(d.file_record.data()) + 1, rl - 1)) ||
          !out.Write("\r\n")) {
        return;
      }
    } else {
      if (S().record_proc) S().record_proc();
      if (!out.Write(Line(d, format))) return;
    }
    SKIP(1);
    if (errors::ErrorCode() != 0) return;
  }
  if (end_mark && !out.Write(std::string_view("\x1A", 1))) return;
  out.Close();
}

}  // namespace

void CopyToSDF(std::string_view name_and_options) {
  errors::ClearError();
  const std::string op = " [CopyToSDF(" + std::string(name_and_options) + ")]";
  Descriptor* d = Require(op);
  if (!d) return;
  std::string name = base::RTrim(base::UpperAscii(name_and_options));
  bool delimited = false;
  size_t word = name.find("DELIMITED");
  if (name.find(' ') != std::string::npos && word != std::string::npos) {
    delimited = true;
    name = base::RTrim(name.substr(0, word));
  }
  name = WithDefaultExtension(name, "TXT");
  Output out(op);
  if (!out.Create(name)) return;
  Export(*d, out, !delimited, nullptr, true);
}

void CopyToMerge(std::string_view name, uint8_t format, RecordProc proc) {
  errors::ClearError();
  const std::string op = " [CopyToMerge(" + std::string(name) + ")]";
  Descriptor* d = Require(op);
  if (!d) return;
  const MergeFormat* merge = FormatFor(format);
  if (!merge) {
    Fail(code::kInvalidParameter, op);
    return;
  }
  MergeMode mode(format, proc);
  std::string path = WithDefaultExtension(base::RTrim(base::UpperAscii(name)), "TXT");
  Output out(op);
  if (!out.Create(path)) return;
  if (format == 1 && !out.Write(Format1Start(*d))) return;
  Export(*d, out, false, merge, merge->end_mark);
}

int ExportMode() {
  return S().export_mode;
}

}  // namespace table
