// The record buffers the four catalogue tables are opened with, one each for the whole run. The
// table engine reads and writes records through them and the key makers read them, so the
// screens and the command-line companions share one definition and one place for them.
//
// Invariants: the buffers stay at one address for the whole run (the table engine keeps pointers
// to them).
#pragma once

#include "schema/records.h"

namespace schema {

struct TableRecords {
  BookRecord book;
  WantRecord want;
  ContactRecord contact;
  LoanRecord loan;
};

TableRecords& Records();
// Every buffer back to its blank record, for tests (platform::ResetAll).
void Reset();

}  // namespace schema
