// Thirty books whose subjects, publishers, years, conditions, costs, values, locations, borrowers
// and media types are known, for the tests of the collection's figures. The figures the tests
// expect of them are worked out by hand from this table and written out in each test.
//
// Their shape: six subjects with a blank one, four locations with a blank one, twenty authors
// (so that the author group sums six of them as "(all others)"), ties in books broken by value
// and one tie in books and value broken by name, five books out on loan, a YEAR of "19??" and a
// blank YEAR.
#pragma once

#include <string>

namespace test_support {

struct FixtureBook {
  const char* author;
  const char* title;
  const char* subject;
  const char* publisher;
  const char* year;
  const char* condition;
  const char* cost;
  const char* value;
  const char* location;
  const char* loaned_to;
  const char* media;  // KEY2
};

// clang-format off
inline constexpr FixtureBook kThirtyBooks[] = {
    {"Austen", "Emma", "Fiction", "Penguin", "1957", "Very Good", "12.50", "40.00", "Shelf A", "", "Hardcover"},
    {"Austen", "Persuasion", "Fiction", "Penguin", "1958", "Good", "8.00", "15.00", "Shelf A", "", "Paperback"},
    {"Austen", "Sanditon", "Fiction", "Faber", "1925", "Fine", "30.00", "120.00", "Shelf B", "Mary", "Hardcover"},
    {"Austen", "Lady Susan", "Fiction", "", "1961", "Poor", "2.00", "1.50", "Attic", "", ""},
    {"Bronte", "Villette", "Fiction", "Penguin", "1963", "Good", "6.25", "9.75", "Shelf A", "", "Paperback"},
    {"Bronte", "Shirley", "Fiction", "Collins", "1922", "Very Good", "25.00", "60.00", "Shelf B", "", "Hardcover"},
    {"Bronte", "Poems", "Poetry", "Faber", "1899", "Near Fine", "150.00", "400.00", "Shelf B", "", "Hardcover"},
    {"Chekhov", "Notebooks", "Travel", "Gollancz", "1955", "Good", "4.00", "7.00", "Attic", "", "Paperback"},
    {"Chekhov", "Sakhalin", "Travel", "Gollancz", "1967", "Very Good", "18.00", "35.00", "Shelf A", "Tom", "Hardcover"},
    {"Chekhov", "Letters", "History", "", "1984", "Good", "3.50", "5.00", "", "", ""},
    {"Dickens", "Pictures", "Travel", "Collins", "1926", "Fine", "45.00", "90.00", "Shelf B", "", "Hardcover"},
    {"Dickens", "Child's History", "History", "Penguin", "1959", "Very Good", "10.00", "22.00", "Shelf A", "", "Paperback"},
    {"Eliot", "Four Quartets", "Poetry", "Faber", "1950", "Fine", "60.00", "150.00", "Shelf B", "", "Hardcover"},
    {"Eliot", "The Waste Land", "Poetry", "Faber", "1962", "Very Good", "20.00", "55.00", "Shelf A", "Mary", "Hardcover"},
    {"Frost", "North of Boston", "Poetry", "", "1968", "Good", "7.00", "12.00", "Attic", "", "Paperback"},
    {"Frost", "New Hampshire", "Poetry", "Collins", "1985", "Very Good", "9.00", "14.00", "Shelf A", "", "Paperback"},
    {"Gibbon", "Decline and Fall", "History", "Penguin", "1953", "Very Good", "35.00", "70.00", "Shelf B", "", "Hardcover"},
    {"Herodotus", "Histories", "History", "Penguin", "1954", "Good", "5.00", "8.50", "Shelf A", "", "Paperback"},
    {"Ibsen", "Peer Gynt", "Poetry", "", "1986", "Poor", "1.00", "0.50", "", "", ""},
    {"Joyce", "Chamber Music", "Poetry", "Gollancz", "2001", "Near Fine", "40.00", "85.00", "Shelf B", "", "Hardcover"},
    {"Keats", "Odes", "Poetry", "Gollancz", "1951", "Very Good", "15.00", "30.00", "Shelf A", "", "Hardcover"},
    {"Lamb", "Essays of Elia", "", "", "1987", "Good", "2.50", "4.00", "Attic", "", "Paperback"},
    {"Milton", "Paradise Lost", "Poetry", "Penguin", "1964", "Fine", "22.00", "48.00", "Shelf A", "", "Hardcover"},
    {"Nansen", "Farthest North", "Travel", "", "2005", "Very Good", "11.00", "26.00", "Shelf A", "", "Paperback"},
    {"Orwell", "Homage", "History", "Gollancz", "1988", "Good", "6.00", "10.00", "", "Tom", "Paperback"},
    {"Pepys", "Diary", "History", "Collins", "", "Near Fine", "55.00", "110.00", "Shelf B", "", "Hardcover"},
    {"Quincey", "Confessions", "", "", "19??", "", "0.00", "3.00", "Attic", "", ""},
    {"Rilke", "Duino Elegies", "Poetry", "", "2009", "Very Good", "13.00", "26.00", "Shelf A", "", "Hardcover"},
    {"Scott", "Antarctic", "Science", "Faber", "1965", "Fine", "28.00", "64.00", "", "", ""},
    {"Tyndall", "Glaciers", "Science", "Penguin", "1966", "", "9.50", "18.00", "Attic", "Ann", ""},
};
// clang-format on

// The books as a CSV file that `folianta import csv` reads, with the catalogue's field names.
inline std::string ThirtyBooksCsv() {
  std::string csv =
      "AUTHOR,TITLE,SUBJECT,PUBLISHER,YEAR,CONDITION,COST,VALUE,LOCATION,LOANED_TO,KEY2\r\n";
  for (const FixtureBook& b : kThirtyBooks) {
    for (const char* field : {b.author, b.title, b.subject, b.publisher, b.year, b.condition,
                              b.cost, b.value, b.location, b.loaned_to}) {
      csv.append(field).append(",");
    }
    csv.append(b.media).append("\r\n");
  }
  return csv;
}

}  // namespace test_support
