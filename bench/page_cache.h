// The page cache as every timed run finds it, on both sides of a figure: the copy made for the
// run written out (WriteBack), and the files the run reads in memory (Warm). A shared machine
// may page out file pages it has not seen used for a minute, so a file made at the start of a
// benchmark program can be on the disk again by the time a later figure reads it.
#ifndef FOLIANTA_BENCH_PAGE_CACHE_H_
#define FOLIANTA_BENCH_PAGE_CACHE_H_

#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

// Writes the machine's dirty pages out and waits: called untimed before a run that writes, so
// that the run does not share the disk with the writeback of the copy made for it.
inline void WriteBack() {
  ::sync();
}

// Reads the files through once, untimed, before a run that reads them.
inline void Warm(std::initializer_list<std::string> paths) {
  std::vector<char> buffer(size_t{1} << 20);
  for (const std::string& path : paths) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) continue;
    while (std::fread(buffer.data(), 1, buffer.size(), f) > 0) {
    }
    std::fclose(f);
  }
}

}  // namespace bench

#endif  // FOLIANTA_BENCH_PAGE_CACHE_H_
