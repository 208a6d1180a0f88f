// Books written the way a Goodreads library export writes them, so that every tool that reads
// such exports reads the catalogue, and importing the file back gives the same books.
//
// The values are UTF-8 texts for the CSV writer, which quotes them; ISBNs are written as the
// service writes them, ="0439023483" (="" for none), which a spreadsheet keeps as text.
#pragma once

#include <string>
#include <vector>

#include "layouts/book.h"

namespace layouts {

// The 24 names of the export's header row, in its order.
const std::vector<std::string>& GoodreadsHeader();

// The row of a book under that header: Author as "First Last" and Author l-f as stored, ISBN and
// ISBN13 both where the ISBN field holds a valid ISBN (a 979 ISBN-13 has no ISBN-10), dates as
// YYYY/MM/DD, the note lines as Private Notes (HTML, as the service's notes are: the lines
// joined by <br/>, & < > written as entities), and the shelf "read", or "to-read" for a want.
void GoodreadsRow(const Book& book, std::vector<std::string>& row);

}  // namespace layouts
