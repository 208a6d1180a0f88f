// Field queries over the current area's field table and record buffer.
#include <cstring>

#include "base/country.h"
#include "base/record_types.h"
#include "base/text.h"
#include "errors/errors.h"
#include "table/convert.h"
#include "table/names.h"
#include "table/workarea.h"

namespace table {

namespace {

// The field entry n of the current area, or nullptr after reporting the failure of op.
const FieldEntry* Entry(int n, const char* op) {
  // Clears the error first, so a failure seen after the call belongs to this call. Field numbers
  // start at 1, while the vector starts at 0.
  errors::ClearError();
  Descriptor* d = Require(std::string(op) + "()");
  if (!d) return nullptr;
  if (n < 1 || n > static_cast<int>(d->fields.size())) {
    Fail(code::kInvalidParameter,
         "Invalid field number. [" + std::string(op) + "(" + std::to_string(n) + ")]");
    return nullptr;
  }
  return &d->fields[n - 1];
}

}  // namespace

int FieldCount() {
  errors::ClearError();
  Descriptor* d = Require("FieldCount()");
  return d ? static_cast<int>(d->fields.size()) : 0;
}

std::vector<FieldEntry> FieldTable() {
  errors::ClearError();
  Descriptor* d = Require("FieldTable()");
  // Returns a copy, so changing it leaves the area's own field table as it was.
  return d ? d->fields : std::vector<FieldEntry>();
}

char FieldType(int n) {
  const FieldEntry* f = Entry(n, "FieldType");
  return f ? f->type : ' ';
}

int FieldLen(int n) {
  const FieldEntry* f = Entry(n, "FieldLen");
  if (!f) return 0;
  // A date's length is that of its displayed text, which follows the century setting, not the
  // width stored in the file.
  if (f->type == 'D') return base::CountrySettings().century ? 10 : 8;
  return f->length;
}

int FieldDec(int n) {
  const FieldEntry* f = Entry(n, "FieldDec");
  return f ? f->decimals : 0;
}

std::string Field(int n) {
  const FieldEntry* f = Entry(n, "Field");
  return f ? f->name : std::string();
}

int FieldNo(std::string_view name) {
  errors::ClearError();
  Descriptor* d = Require("FieldNo()");
  if (!d) return 0;
  // Names are stored in upper case with at most 10 characters, so the wanted name is cut the same
  // way before comparing. The result 0 means not found, since field numbers start at 1.
  std::string wanted = base::UpperAscii(base::RTrim(name.substr(0, 10)));
  for (size_t i = 0; i < d->fields.size(); ++i) {
    if (d->fields[i].name == wanted) return static_cast<int>(i + 1);
  }
  return 0;
}

void* FieldAddress(int n) {
  errors::ClearError();
  Descriptor* d = Require("FieldAddress()");
  if (!d) return nullptr;
  if (n < 0 || n > static_cast<int>(d->fields.size())) {
    Fail(code::kInvalidParameter,
         "Invalid field number. [FieldAddress(" + std::to_string(n) + ")]");
    return nullptr;
  }
  // Number 0 stands for the start of the whole record buffer. The pointer goes straight into that
  // buffer, so a later move changes what it points to.
  return n == 0 ? d->record_buffer : d->record_buffer + d->buffer_offsets[n - 1];
}

std::string FieldText(int n) {
  const FieldEntry* f = Entry(n, "FieldText");
  if (!f) return std::string();
  const uint8_t* p = Current()->record_buffer + Current()->buffer_offsets[n - 1];
  switch (f->type) {
    case 'C':
    case 'D': {
      size_t cap = f->type == 'C' ? f->length : 10;
      // The first byte holds the text length. It is capped at the field's capacity so that a
      // larger value cannot read into the next field.
      return std::string(reinterpret_cast<const char*>(p + 1), p[0] > cap ? cap : p[0]);
    }
    case 'L':
      return std::string(1, *p ? S().yes_char : S().no_char);
    case 'M': {
      int32_t block;
      std::memcpy(&block, p, 4);
      return block != 0 ? "MEMO" : "memo";
    }
    default:
      break;
  }
  // Types N and F are left here. Without decimals the buffer holds a 4-byte integer, otherwise a
  // 6-byte real; memcpy is used because the address may be unaligned.
  if (f->decimals == 0) {
    int32_t value;
    std::memcpy(&value, p, 4);
    return FormatInteger(value, f->length);
  }
  base::Real48 value;
  std::memcpy(value.b, p, 6);
  std::string text = FormatReal(value, f->length, f->decimals);
  const char point = base::CountrySettings().decimal_point;
  // FormatReal's point is replaced by the country's one for display; integers have returned before
  // this.
  if (point != '.') {
    for (char& c : text) {
      if (c == '.') c = point;
    }
  }
  return text;
}

void ClearRecord() {
  errors::ClearError();
  Descriptor* d = Require("ClearRecord");
  if (d) ClearBuffer(*d);
}

void SetLogicalChars(char no_char, char yes_char) {
  S().no_char = no_char;
  S().yes_char = yes_char;
}

}  // namespace table
