// What the command-line companions share: running the engines without a terminal, with every
// halt turned into a message on stderr, and the catalogue's text in UTF-8.
//
// Invariant: a companion that exits 0 wrote everything it meant to write. Standard output and
// error are checked at the end of every run (stdio keeps the first failure of any write), after
// standard output is flushed; a failure there makes the status kExitCannot.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace companions {

constexpr int kExitFault = 1;
constexpr int kExitCannot = 2;

// What a halt of the engines becomes while a companion runs: the error as one line of text.
struct Failure {
  std::string text;
};

// Starts the error service and the engines, runs body (a command with its job) and returns its
// status; a halt prints "folianta: Error #<code> (<text>) <message>" and gives kExitCannot. The
// exit procedures run either way, so every table is closed with its header; then standard
// output and error are checked as above.
int Run(const std::function<int()>& body);

// Opens one of the catalogue tables ("FO.DBF", "WANT.DBF", "CONTACT.DBF", "LOANS.DBF") in work
// area 1 with its record buffer, deleted records shown, as the companions read them: for reading
// only (table::SetReadOnly), so nothing is written to it and a table that an open for writing
// would repair is read as it stands.
void OpenTableInArea1(std::string_view table_name);

// Prints a line on stderr with the program's name before it.
void Complain(std::string_view text);

// CP437 text as UTF-8, every character as its glyph.
std::string ToUtf8(std::string_view cp437);

}  // namespace companions
