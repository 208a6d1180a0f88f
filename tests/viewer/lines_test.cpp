// The line scans over block boundaries: files cut into blocks of a few bytes must give the same
// lines forward and backward as in one block, with their line ends, cuts and topic lines.
#include "viewer/lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace {

// Checks that line scanning does not depend on how a file is cut into blocks. Write puts the given
// bytes into a scratch file, then a LineFile with a small or large block size opens it and the
// results are compared with fixed expectations. One test walks from First with Next and from Last
// with Prev, the other asks for topic lines by character. Write reuses one name and truncates it,
// so the file holds the latest bytes.
class LineFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    std::string path = dir_ + "/lines.txt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  test_support::Sandbox sandbox_{"lines", test_support::Sandbox::Cd::kStay};
  // Refers into sandbox_, so it must stay declared after it: members are initialised in
  // declaration order.
  const std::string& dir_ = sandbox_.dir();
};

TEST_F(LineFileTest, SameLinesForwardAndBackwardWhateverTheBlockSize) {
  const std::string long_line(200, 'L');
  struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a", {"a"}},
      {"a\r\nbc\r\n", {"a", "bc"}},
      {"a\nb\r", {"a", "b"}},
      {"\r\r\n", {"\r"}},
      {"one\n\ntwo\r\n\r\nthree", {"one", "", "two", "", "three"}},
      {long_line + "\r\n" + long_line + "\nend\n",
       {std::string(74, 'L'), std::string(74, 'L'), "end"}},
  };
  for (const auto& c : cases) {
    // Block sizes 1 to 3 put CR and LF, or a line and its end, into different blocks; 65536 holds
    // each case whole.
    for (size_t block : {1, 2, 3, 7, 64, 65536}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + " in blocks of " + std::to_string(block));
      viewer::LineFile file(block);
      ASSERT_EQ(file.Open(Write(c.bytes)), 0);
      EXPECT_EQ(file.Empty(), c.lines.empty());
      std::vector<std::string> forward, backward;
      for (int64_t line = file.First(); line != viewer::kNoLine; line = file.Next(line)) {
        forward.push_back(file.Text(line));
      }
      for (int64_t line = file.Last(); line != viewer::kNoLine; line = file.Prev(line)) {
        // Inserting at the front restores file order, so both walks compare with the same list.
        backward.insert(backward.begin(), file.Text(line));
      }
      EXPECT_EQ(forward, c.lines);
      EXPECT_EQ(backward, c.lines);
    }
  }
}

TEST_F(LineFileTest, TopicsAreTheLastLineOfEachLetterOrDigit) {
  // In "C\n-" the third byte is "-", but it belongs to the next line, so C has no topic. "D -"
  // ends the file without LF and still counts.
  std::string bytes = "A - one\nx\nA - two\nb - lower\n9 - nine\nC\n-\nC-\nD -";
  const std::string path = Write(bytes);
  for (size_t block : {1, 2, 5, 65536}) {
    SCOPED_TRACE(block);
    viewer::LineFile file(block);
    ASSERT_EQ(file.Open(path), 0);
    EXPECT_EQ(file.Text(file.Topic('A')), "A - two");
    EXPECT_EQ(file.Topic('B'), viewer::kNoLine);
    EXPECT_EQ(file.Text(file.Topic('9')), "9 - nine");
    EXPECT_EQ(file.Topic('C'), viewer::kNoLine);
    EXPECT_EQ(file.Text(file.Topic('D')), "D -");
    EXPECT_EQ(file.Topic('-'), viewer::kNoLine);
  }
}

// A scan calls the poll once for every 1 MiB it crosses, forward and back; a poll that throws
// abandons the scan, and a topic pass left so is made again whole the next time.
TEST_F(LineFileTest, LongScansPollAndMayBeAbandoned) {
  std::string bytes = "A - first\n" + std::string(3 << 20, 'x') + "\nA - last\nend";
  const std::string path = Write(bytes);
  viewer::LineFile file;
  ASSERT_EQ(file.Open(path), 0);
  int polls = 0;
  file.SetPoll([&polls] { ++polls; });
  int64_t long_line = file.Next(file.First());
  int64_t after = file.Next(long_line);
  EXPECT_EQ(file.Text(after), "A - last");
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(file.Prev(after), long_line);
  EXPECT_EQ(polls, 6);

  struct Stop {};
  viewer::LineFile topics;
  ASSERT_EQ(topics.Open(path), 0);
  topics.SetPoll([] { throw Stop{}; });
  EXPECT_THROW(topics.Topic('A'), Stop);
  topics.SetPoll(nullptr);
  EXPECT_EQ(topics.Text(topics.Topic('A')), "A - last");
}

}  // namespace
