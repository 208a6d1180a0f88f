// The thirty books of thirty_books.h appended through the table engine, as the book form stores
// them: into the book table open in the current area, or into FO.DBF in the current directory
// (created when missing, closed again). The engines must have started.
#pragma once

#include <string>

#include "schema/buffers.h"
#include "schema/tables.h"
#include "support/thirty_books.h"
#include "table/table.h"

namespace test_support {

// The table in the current area must have been opened with schema::Records().book.
inline void AppendThirtyBooks() {
  schema::BookRecord& b = schema::Records().book;
  for (const FixtureBook& book : kThirtyBooks) {
    table::ClearRecord();
    b.author = book.author;
    b.title = book.title;
    b.subject = book.subject;
    b.publisher = book.publisher;
    b.year = book.year;
    b.condition = book.condition;
    b.cost = std::stod(book.cost);
    b.value = std::stod(book.value);
    b.location = book.location;
    b.loaned_to = book.loaned_to;
    b.key2 = book.media;
    table::Append();
  }
}

inline void WriteThirtyBooks() {
  if (!table::FileExists("FO.DBF")) schema::CreateCatalogueTable("FO.DBF");
  table::Select(1);
  table::USE("FO", schema::Records().book);
  AppendThirtyBooks();
  table::CloseDbf();
}

}  // namespace test_support
