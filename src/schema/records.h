// The record buffers of the four catalogue tables. Each mirrors one record byte for byte as the
// table engine lays it out: the deletion flag, then every field in table order (a C field of
// width w as PString<w>, a D field as PString<10> holding the date text with four-digit years,
// an N field with decimals as Real48, an L field as bool).
//
// Every member has alignment 1, so the structs are packed as they stand; the static_asserts on
// size and alignment keep them so.
//
// Invariants: the sizes are 1006, 206, 297 and 120 bytes, which the engine checks when a table is
// opened; after every read, append or replace the engine leaves C values blank-padded to their
// full width, which the key makers rely on.
#pragma once

#include <cstdint>

#include "base/record_types.h"

namespace schema {

using base::Int32;
using base::PString;
using base::Real48;

struct BookRecord {
  bool deleted = false;
  PString<50> author;
  PString<50> coauthor;
  PString<50> title;
  PString<50> subject;
  PString<50> edition;
  PString<30> publisher;
  PString<4> year;
  PString<15> city;
  PString<50> source;
  PString<50> condition;
  Real48 cost;
  Real48 value;
  PString<10> buy_date;
  PString<10> value_date;
  PString<50> reference;
  PString<20> location;
  PString<20> loaned_to;
  PString<20> key1;
  PString<20> key2;
  PString<70> note[6];
  bool mark = false;
};
static_assert(sizeof(BookRecord) == 1006);
static_assert(alignof(BookRecord) == 1);

struct WantRecord {
  bool deleted = false;
  PString<50> author;
  PString<50> title;
  PString<50> edition;
  PString<50> note;
  bool mark = false;
};
static_assert(sizeof(WantRecord) == 206);
static_assert(alignof(WantRecord) == 1);

struct ContactRecord {
  bool deleted = false;
  PString<4> title;
  PString<15> first;
  PString<15> last;
  PString<30> position;
  PString<50> company;
  PString<50> address;
  PString<20> city;
  PString<10> state;
  PString<10> zip;
  PString<13> phone;
  PString<13> fax;
  bool mark = false;
  PString<50> note;
  PString<2> type;
};
static_assert(sizeof(ContactRecord) == 297);
static_assert(alignof(ContactRecord) == 1);

// One loan of one book (LOANS.DBF). Its numbers are N fields without decimals.
struct LoanRecord {
  bool deleted = false;
  Int32 book = 0;  // the book's record number in FO.DBF; 0 once Clean removed the book
  PString<20> borrower;
  Int32 contact = 0;  // the contact's record number in CONTACT.DBF, 0 for a typed name
  PString<10> lent;
  PString<10> due;
  PString<10> returned;  // empty while the book is out
  PString<50> note;
  PString<1> state;      // ' ' settled, or what a change cut short leaves to finish
  Int32 new_book = 0;    // during a Clean: the book's number after it, -1 when it goes
};
static_assert(sizeof(LoanRecord) == 120);
static_assert(alignof(LoanRecord) == 1);

}  // namespace schema
