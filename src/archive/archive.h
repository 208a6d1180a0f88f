// One archive file holding a catalogue's files: written whole or not at all, read back and
// compared, and unpacked only into an empty directory.
//
// The format is POSIX tar (ustar headers, pax ones only where ustar cannot say it), compressed
// with gzip, so that the usual tools list and unpack it. An entry carries a plain file name, the
// file's permission bits, its modification time (whole seconds) and its size; owners are numeric
// 0 and unnamed. The catalogue is flat, so every entry is a regular file with a plain name.
//
// Invariants:
//  - An archive is written to a temporary file beside its final name, flushed, read back and
//    compared with the files, and only then renamed onto the final name, and the directory is
//    flushed. A failure before the rename removes the temporary file and leaves the final name
//    as it was; a failure to flush the directory removes the new archive. So a file under that
//    name after a success is always a whole, verified archive, and after a failure never a new
//    one.
//  - Unpacking lists the whole archive first and writes nothing unless every entry is a regular
//    file with a plain name (no directory part, not absolute, not "." or "..") that appears
//    once. Files are created new (never over an existing one, never through a link); a failure
//    midway removes the files made so far, leaving the directory empty as it was.
//  - Every write and flush is checked. A write past the file size limit counts as a failure like
//    a full disk: the caller ignores SIGXFSZ, so the system reports it as EFBIG.
//
// Nothing here throws, prints or keeps state between calls: each operation returns a Result
// whose error is a text naming the file, such as "CAT.tar.gz: No space left on device".
//
// Use: a backup takes the catalogue's lock, ignores SIGXFSZ and calls WriteArchive with the
// catalogue's file names; a success means the archive is in place and has been read back, so
// there is no need to call VerifyArchive after it. VerifyArchive checks an archive made earlier.
// A restore calls ExtractInto with an empty directory and then checks the catalogue there.
#pragma once

#include <string>
#include <vector>

namespace archives {

struct Result {
  std::string error;  // empty when the operation succeeded
  bool ok() const { return error.empty(); }
};

// Writes the regular files `names` of `dir` (plain file names, in that order) into a new archive
// at archive_path, replacing a file of that name only once the new archive is whole and has
// compared equal to the files. The archive's mode is 0666 less the umask. Each file is read
// once for the writing and once more for the comparison.
Result WriteArchive(const std::string& archive_path, const std::string& dir,
                    const std::vector<std::string>& names);

// Reads the archive and compares it with the files `names` of `dir`: the same names, each once,
// no other entry, and every file's size and bytes the same.
Result VerifyArchive(const std::string& archive_path, const std::string& dir,
                     const std::vector<std::string>& names);

// Unpacks the archive into dir, which must exist and be empty. On success *names receives the
// files made, in the archive's order; on failure it is left empty and so is dir.
Result ExtractInto(const std::string& archive_path, const std::string& dir,
                   std::vector<std::string>* names);

}  // namespace archives
