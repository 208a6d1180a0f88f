// Counting by text: how many books carry each value of one field, with the sums of their cost and
// value, for the groups of the collection's figures.
//
// A Tally is an open-addressing hash table keyed by the field's text. Keys are copied once, into
// one growing block, when a text is first met; adding a book whose text is already there copies
// nothing and allocates nothing, so a pass over a table allocates only per distinct text.
//
// Invariants: the table is at most half full; each entry's key lies in the block at key_at for
// key_length bytes; the texts are compared byte for byte (no case folding, no trimming here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace collection {

// A sum of amounts of money: whole hundredths in 64 bits, exact, while they stay below 2^61 in
// magnitude; beyond that, and for amounts that are not a plain decimal of at most two places, the
// rest in a double, which holds any sum of Real48 values (up to about 1.7e38 each) without
// overflow.
class Sum {
 public:
  void AddHundredths(int64_t hundredths) {
    exact_ += hundredths;
    if (exact_ > kSpill || exact_ < -kSpill) {
      rest_ += static_cast<double>(exact_);
      exact_ = 0;
    }
  }
  void AddInexact(double hundredths) { rest_ += hundredths; }
  void Add(const Sum& other) {
    AddHundredths(other.exact_);
    rest_ += other.rest_;
  }
  double Amount() const { return (static_cast<double>(exact_) + rest_) / 100; }
  // a less b, exact to the hundredth as the sums are.
  static double Difference(const Sum& a, const Sum& b) {
    return (static_cast<double>(a.exact_ - b.exact_) + (a.rest_ - b.rest_)) / 100;
  }

 private:
  // An exact amount is below 10^17 hundredths and a sum at most 2^61, so no addition of either to
  // a sum can overflow.
  static constexpr int64_t kSpill = int64_t{1} << 61;
  int64_t exact_ = 0;
  double rest_ = 0;
};

// An amount as the book's number field holds it, ready to add.
struct Amount {
  bool exact = true;
  int64_t hundredths = 0;  // when exact
  double inexact = 0;      // in hundredths, otherwise
};

// The amount of a number field's text: a plain decimal of at most two places (leading blanks, an
// optional "-", up to 15 digits, an optional "." and up to two digits) exactly; any other text as
// the table engine reads it into a Real48 (0 for a text that is no number).
Amount ParseAmount(std::string_view text);

inline void Add(Sum& sum, const Amount& amount) {
  if (amount.exact) {
    sum.AddHundredths(amount.hundredths);
  } else {
    sum.AddInexact(amount.inexact);
  }
}

class Tally {
 public:
  struct Entry {
    uint64_t hash = 0;
    uint32_t key_at = 0;
    uint32_t key_length = 0;
    int64_t books = 0;  // 0 marks an empty slot
    Sum cost;
    Sum value;
  };

  Tally();
  // Counts one book under text.
  void Add(std::string_view text, const Amount& cost, const Amount& value);
  // The entries in use, in no particular order.
  std::vector<const Entry*> Entries() const;
  std::string_view Key(const Entry& entry) const {
    return std::string_view(keys_).substr(entry.key_at, entry.key_length);
  }
  size_t size() const { return used_; }

 private:
  void Grow();

  std::vector<Entry> slots_;
  size_t used_ = 0;
  std::string keys_;
};

}  // namespace collection
