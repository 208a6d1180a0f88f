// Tables from elsewhere: the older 0x02 layout, memo versions, and malformed headers, which must
// be refused with their codes and never crash or hang. Cases the fuzz target found stay here.
#include <functional>

#include "table_fixture.h"

namespace table_test {
namespace {

// One field descriptor as it goes into the header. Nothing is checked, so a case can ask for a
// zero length or an unknown type.
struct Desc {
  std::string name;
  char type;
  uint8_t length;
  uint8_t decimals;
};

// A dBASE III file built by hand: header, descriptors, terminator, records, end mark.
std::string Dbf(uint8_t version, const std::vector<Desc>& fields,
                const std::vector<std::string>& records) {
  // 32 bytes of fixed header, 32 for each field and one for the terminator: two fields make 97.
  uint16_t header_length = static_cast<uint16_t>(32 * (fields.size() + 1) + 1);
  // Starts at 1 for the deletion flag in front of every record.
  uint16_t record_length = 1;
  for (const Desc& f : fields) record_length += f.length;
  std::string out(header_length, '\0');
  out[0] = static_cast<char>(version);
  // The update date in the order year less 1900, month, day; the older layout puts the year last.
  out[1] = 94;
  out[2] = 12;
  out[3] = 19;
  // Only the low byte of the count is written, which is enough for these small tables.
  out[4] = static_cast<char>(records.size());
  out[8] = static_cast<char>(header_length & 0xFF);
  out[9] = static_cast<char>(header_length >> 8);
  out[10] = static_cast<char>(record_length & 0xFF);
  out[11] = static_cast<char>(record_length >> 8);
  for (size_t i = 0; i < fields.size(); ++i) {
    char* p = &out[32 * (i + 1)];
    // The name is copied without a terminator; the zero bytes already in the header end it.
    fields[i].name.copy(p, 10);
    p[11] = fields[i].type;
    p[16] = static_cast<char>(fields[i].length);
    p[17] = static_cast<char>(fields[i].decimals);
  }
  out[header_length - 1] = 0x0D;
  for (const std::string& r : records) out += r;
  return out + "\x1A";
}

// The same in the older layout: 16-byte descriptors from offset 8, header length 521.
std::string OldDbf(const std::vector<Desc>& fields, const std::vector<std::string>& records) {
  // Room for 32 descriptors is reserved however many are used: 8 + 32 * 16 + 1 = 521.
  std::string out(521, '\0');
  uint16_t record_length = 1;
  for (const Desc& f : fields) record_length += f.length;
  out[0] = 0x02;
  out[1] = static_cast<char>(records.size());
  out[3] = 12;
  out[4] = 19;
  out[5] = 94;
  out[6] = static_cast<char>(record_length);
  for (size_t i = 0; i < fields.size(); ++i) {
    char* p = &out[8 + 16 * i];
    fields[i].name.copy(p, 10);
    p[11] = fields[i].type;
    p[12] = static_cast<char>(fields[i].length);
    p[15] = static_cast<char>(fields[i].decimals);
  }
  // The terminator follows the last descriptor in use, not the end of the reserved room, so a
  // reader has to search for it.
  out[8 + 16 * fields.size()] = 0x0D;
  for (const std::string& r : records) out += r;
  return out + "\x1A";
}

class BadInputTest : public TableTest {
 protected:
  // Writes the bytes as T.DBF, opens the table by its bare name and returns the error code, 0 when
  // it opened.
  int Open(const std::string& bytes) {
    WriteBytes(Path("T.DBF"), bytes);
    table::USE("t");
    return errors::ErrorCode();
  }
};

struct BadCase {
  const char* what;
  // A function, so that each case can start from a good table and damage a few bytes of it.
  std::function<std::string()> bytes;
};

TEST_F(BadInputTest, MalformedHeadersAreNotTables) {
  // These give a header of 97 bytes and records of 9, the numbers the cases below disturb.
  const std::vector<Desc> two = {{"NAME", 'C', 5, 0}, {"AGE", 'N', 3, 0}};
  const BadCase cases[] = {
      {"empty file", [] { return std::string(); }},
      {"unknown version", [&] { return "\x04" + Dbf(3, two, {}).substr(1); }},
      {"truncated header", [&] { return Dbf(3, two, {}).substr(0, 20); }},
      {"header cut inside the descriptors", [&] { return Dbf(3, two, {}).substr(0, 70); }},
      {"header length beyond the file",
       [&] {
         std::string b = Dbf(3, two, {});
         // Raises the length from 97 to 97 + 4 * 256 = 1121, while the file has 98 bytes.
         b[9] = 4;
         return b;
       }},
      {"no terminator in the bytes read",
       [] {
         // Cutting at 64 removes the terminator. The file then grows to 64 + 130 * 32 = 4224
         // bytes, so the declared 4130 lie within it, and a record length of 200 leaves room for
         // 131 one-byte fields. Only the missing terminator is left to object to.
         std::string b = Dbf(3, {{"A", 'C', 1, 0}}, {}).substr(0, 64);
         b[8] = static_cast<char>(4130 & 0xFF);
         b[9] = static_cast<char>(4130 >> 8);
         b[10] = static_cast<char>(200);
         for (int i = 0; i < 130; ++i) b += b.substr(32, 32);
         return b;
       }},
      {"fields overflow the record length",
       [&] {
         std::string b = Dbf(3, two, {});
         // The flag and the two fields need 1 + 5 + 3 = 9 bytes.
         b[10] = 6;
         return b;
       }},
      {"header length smaller than the descriptors",
       [&] {
         std::string b = Dbf(3, two, {});
         // 64 bytes hold the fixed part and one descriptor, but two follow.
         b[8] = 64;
         b[9] = 0;
         return b;
       }},
      {"zero-length field",
       [] {
         return Dbf(3, {{"A", 'C', 0, 0}, {"B", 'C', 2, 0}}, {});
       }},
      {"no fields", [] { return Dbf(3, {}, {}); }},
      {"negative record count",
       [&] {
         std::string b = Dbf(3, two, {});
         // Read as a signed 32-bit number the count is -1.
         b[4] = b[5] = b[6] = b[7] = static_cast<char>(0xFF);
         return b;
       }},
      {"0x02 table shorter than its header", [&] { return OldDbf(two, {}).substr(0, 300); }},
      {"0x02 table without terminator",
       [&] {
         std::string b = OldDbf(two, {});
         // Copies the first descriptor over every slot from offset 8 to 520, which overwrites the
         // terminator at offset 40.
         for (size_t i = 8; i < 521; i += 16) b.replace(i, 16, b.substr(8, 16));
         return b;
       }},
      {"0x02 fields overflow the record length",
       [&] {
         std::string b = OldDbf(two, {});
         b[6] = 4;
         return b;
       }},
  };
  for (const BadCase& c : cases) {
    EXPECT_EQ(Open(c.bytes()), 210) << c.what;
    EXPECT_EQ(errors::ErrorMessage(), platform::DisplayPath("T.DBF") + " is not a dBASE database.")
        << c.what;
    // A refused table must not keep its work area occupied.
    EXPECT_FALSE(table::AreaInUse(1)) << c.what;
  }
}

TEST_F(BadInputTest, AnUnknownFieldTypeIs211) {
  // The header itself is well formed, so the code differs from 210 and the message names the field
  // and its type.
  EXPECT_EQ(Open(Dbf(3, {{"NAME", 'C', 5, 0}, {"WHAT", 'Q', 3, 0}}, {})), 211);
  EXPECT_EQ(errors::ErrorMessage(),
            "Field: WHAT [Q] in " + platform::DisplayPath("T.DBF") + " is not a valid field type.");
}

TEST_F(BadInputTest, ARecordCountBeyondTheFileReadsTo213) {
  std::string b = Dbf(3, {{"NAME", 'C', 5, 0}}, {" Alice", " Bobby"});
  b[4] = 100;
  ASSERT_EQ(Open(b), 0);
  int32_t n = 0;
  // The error test is needed to end the loop: the first skip reaches record 2, the second fails
  // looking for record 3, and n counts both.
  while (!table::dEOF() && errors::ErrorCode() == 0) {
    table::SKIP(1);
    ++n;
  }
  EXPECT_EQ(errors::ErrorCode(), 213);
  EXPECT_EQ(n, 2);
}

TEST_F(BadInputTest, OlderLayoutOpensAndKeepsItsHeaderOrder) {
  std::string b =
      OldDbf({{"NAME", 'C', 5, 0}, {"PAY", 'N', 6, 2}}, {" Alice  1.50", " Bobby 22.00"});
  ASSERT_EQ(Open(b), 0) << errors::ErrorMessage();
  EXPECT_EQ(table::RecCount(), 2);
  EXPECT_EQ(table::FieldText(1), "Alice");
  table::GoBottom();
  EXPECT_EQ(table::FieldText(2), " 22.00");
  table::Append();
  table::CloseDbf();
  std::string after = FileBytes("T.DBF");
  EXPECT_EQ(after[1], 3);                         // count, 16-bit
  EXPECT_EQ(after.substr(3, 3), "\x0C\x13\x5E");  // month, day, year - 1900
  // A record is 1 + 5 + 6 = 12 bytes; two old ones and the appended one follow the 521-byte
  // header, and the end mark closes the file.
  EXPECT_EQ(after.size(), 521u + 3 * 12 + 1);
}

TEST_F(BadInputTest, AnOlderLayoutTableCountsNoMoreThanItsSixteenBits) {
  std::string b = OldDbf({{"NAME", 'C', 5, 0}}, {" Alice"});
  b[1] = b[2] = static_cast<char>(0xFF);  // 65535 records, the most 16 bits count
  // Opening succeeds with a single record present, so the count is not compared with the file's
  // size here.
  ASSERT_EQ(Open(b), 0) << errors::ErrorMessage();
  table::Append();
  EXPECT_EQ(errors::ErrorCode(), 212);
  EXPECT_EQ(errors::ErrorMessage(),
            "File:  " + table::DbfFileName() + " [Replace/Append/PutDbfRecord]");
  EXPECT_EQ(table::RecCount(), 65535);
  table::CloseDbf();
  // The refused append must leave every byte alone, the header's date included.
  EXPECT_EQ(FileBytes("T.DBF"), b);
}

TEST_F(BadInputTest, MemoVersionsOpen) {
  for (uint8_t version : {0x83, 0x8B}) {
    ASSERT_EQ(
        Open(Dbf(version, {{"NAME", 'C', 5, 0}, {"NOTES", 'M', 10, 0}}, {" Alice         3"})), 0);
    // A memo field reads as this fixed word and not as the block number 3 stored in the record.
    // Only T.DBF is written, so opening does not depend on a memo file.
    EXPECT_EQ(table::FieldText(2), "MEMO");
  }
}

}  // namespace
}  // namespace table_test
