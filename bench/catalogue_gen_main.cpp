// catalogue_gen <path> <N> [deleted_every]: writes a catalogue-shaped book table of N books.
#include <cstdio>
#include <cstdlib>

#include "catalogue_gen.h"
#include "errors/errors.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: catalogue_gen <path> <N> [deleted_every]\n");
    return 2;
  }
  errors::SetReportAtOnce(false);
  int deleted_every = argc > 3 ? std::atoi(argv[3]) : 0;
  if (!bench::WriteCatalogue(argv[1], std::atoll(argv[2]), deleted_every)) {
    std::fprintf(stderr, "catalogue_gen: error %d: %s\n", errors::ErrorCode(),
                 errors::ErrorMessage().c_str());
    return 1;
  }
  return 0;
}
