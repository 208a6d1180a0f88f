// The thirty books of thirty_books.h written into FO.DBF in the current directory through the
// table engine, as the book form stores them. The engines must have started; no area stays open.
#pragma once

#include <string>

#include "schema/buffers.h"
#include "schema/tables.h"
#include "support/thirty_books.h"
#include "table/table.h"

namespace test_support {

inline void WriteThirtyBooks() {
  if (!table::FileExists("FO.DBF")) schema::CreateCatalogueTable("FO.DBF");
  table::Select(1);
  schema::BookRecord& b = schema::Records().book;
  table::USE("FO", b);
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
  table::CloseDbf();
}

}  // namespace test_support
