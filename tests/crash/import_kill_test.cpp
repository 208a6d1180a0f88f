// An import killed at random moments: `folianta import csv` of a 2,000-row Goodreads-layout file
// (books and wants) into a catalogue of 20 books is killed with SIGKILL 20 times, each time at a
// random one of the file-changing calls a whole import makes (a preloaded shim counts them),
// before or after the call, one kill in four among the last calls. The next start of the catalogue,
// or the next import, must find the catalogue with none of the file's books or all of them, each
// once, the tables whole and every index listing exactly its table's keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "crash/catalogue_check.h"
#include "crash/dbf_reader.h"
#include "crash/session.h"

namespace crash {
namespace {

constexpr int kKills = 20;
constexpr int kRows = 2000;
constexpr int kWantEvery = 10;  // every tenth row is on the shelf to-read
constexpr size_t kBooksBefore = 20;

class ImportKillTest : public testing::Test {
 protected:
  void SetUp() override {
    control_ = scratch_.path() / "killctl";
    std::ofstream(control_, std::ios::binary) << std::string(4096, '\0');
    int fd = open(control_.c_str(), O_RDWR);
    control_map_ =
        static_cast<int32_t*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);
    fs::create_directory(base_);
    std::string rows = "Book Id,Title,Author,Author l-f,Date Added,Exclusive Shelf\r\n";
    for (size_t i = 0; i < kBooksBefore; ++i) {
      rows += std::to_string(i) + ",Older " + std::to_string(i) + ",Ann Earlier,\"Earlier, Ann\"," +
              "2001/01/01,read\r\n";
    }
    std::ofstream(scratch_.path() / "before.csv", std::ios::binary) << rows;
    rows = "Book Id,Title,Author,Author l-f,Date Added,Exclusive Shelf\r\n";
    for (int i = 0; i < kRows; ++i) {
      rows += std::to_string(i) + ",Imported " + std::to_string(i) + ",Bo Writer" +
              std::to_string(i % 30) + ",\"Writer" + std::to_string(i % 30) + ", Bo\",2020/0" +
              std::to_string(1 + i % 9) + "/1" + std::to_string(i % 10) + "," +
              (i % kWantEvery == 0 ? "to-read" : "read") + "\r\n";
    }
    std::ofstream(scratch_.path() / "books.csv", std::ios::binary) << rows;
    ASSERT_EQ(Import(base_, "../before.csv", false), 0);
    base_files_ = Snapshot(base_);
  }

  void TearDown() override {
    if (control_map_ != nullptr) munmap(control_map_, 4096);
  }

  void Arm(int calls, bool after) {
    __atomic_store_n(&control_map_[1], after ? 1 : 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&control_map_[0], calls, __ATOMIC_SEQ_CST);
  }
  int Calls() { return __atomic_load_n(&control_map_[2], __ATOMIC_SEQ_CST); }

  // Runs an import in dir with the shim loaded; its wait status.
  int Import(const fs::path& dir, const std::string& file, bool shim) {
    PtyProgram p;
    p.SetArgs({"import", "csv", file, "--layout", "goodreads"});
    std::vector<std::string> env = {"ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    if (shim) {
      __atomic_store_n(&control_map_[2], 0, __ATOMIC_SEQ_CST);
      env.push_back("LD_PRELOAD=" + Env("FOLIANTA_CRASH_SHIM"));
      env.push_back("FOLIANTA_KILLCTL=" + control_.string());
    }
    EXPECT_TRUE(p.Start(Env("FOLIANTA_BIN"), dir.string(), env));
    int status = p.Wait(60000);
    output_ = p.screen().console();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // The catalogue started on the screen and quit; false on a halt.
  bool StartAndQuit(const fs::path& dir) {
    PtyProgram p;
    p.Start(Env("FOLIANTA_BIN"), dir.string(), {});
    if (!p.WaitFor(AtMenu, 60000)) {
      ADD_FAILURE() << "no book screen:\n" << p.screen().Text() << p.screen().console();
      return false;
    }
    p.Send("Q");
    p.WaitFor([](const Screen& s) { return Shows(s, "Are you sure"); });
    p.Send("Y");
    return p.Wait() == 0;
  }

  void Restore() {
    for (const auto& entry : fs::directory_iterator(run_)) fs::remove(entry.path());
    for (const auto& entry : fs::directory_iterator(base_)) {
      fs::copy_file(entry.path(), run_ / entry.path().filename());
    }
  }

  // Whether the catalogue holds the file's books none or all, each once; the tables whole and
  // the indexes theirs. The count of the file's books found (0 or all) into *imported.
  void ExpectNoneOrAll(const fs::path& dir, size_t* imported) {
    EXPECT_FALSE(fs::exists(dir / "IMPORT.$$$"));
    for (const auto& entry : fs::directory_iterator(dir)) {  // nor a new index file left over
      EXPECT_EQ(entry.path().filename().string().find(".IMP"), std::string::npos) << entry.path();
    }
    DbfTable books = ReadDbf((dir / "FO.DBF").string());
    DbfTable wants = ReadDbf((dir / "WANT.DBF").string());
    EXPECT_EQ(CheckShape("FO.DBF", books), "");
    EXPECT_EQ(CheckShape("WANT.DBF", wants), "");
    EXPECT_EQ(CheckCatalogueIndexes(dir), "");
    std::set<std::string> titles;
    for (const DbfRecord& r : books.records) EXPECT_TRUE(titles.insert(r["TITLE"]).second);
    for (const DbfRecord& r : wants.records) EXPECT_TRUE(titles.insert(r["TITLE"]).second);
    const size_t wanted = kRows / kWantEvery, booked = kRows - wanted;
    *imported = books.records.size() - kBooksBefore;
    if (*imported == 0) {
      EXPECT_EQ(wants.records.size(), 0u);
    } else {
      EXPECT_EQ(*imported, booked);
      EXPECT_EQ(wants.records.size(), wanted);
    }
  }

  ScratchDir scratch_;
  fs::path base_ = scratch_.path() / "base";
  fs::path run_ = scratch_.path() / "run";
  fs::path control_;
  int32_t* control_map_ = nullptr;
  std::map<std::string, std::string> base_files_;
  std::string output_;
};

TEST_F(ImportKillTest, AKilledImportLeavesNoneOfItsBooksOrAll) {
  fs::create_directory(run_);
  Restore();
  // A whole import, to count its file-changing calls.
  ASSERT_EQ(Import(run_, "../books.csv", true), 0) << output_;
  const int calls = Calls();
  ASSERT_GT(calls, kRows);
  size_t imported = 0;
  ExpectNoneOrAll(run_, &imported);
  ASSERT_EQ(imported, size_t{kRows - kRows / kWantEvery});

  std::mt19937 random(20270104);
  int undone = 0, completed = 0, finishing = 0;
  for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
    Restore();
    // Every fourth kill falls among the last calls, where the import puts its new index files
    // in place; the others anywhere.
    const int last = 12;
    int at = kill % 4 == 1 ? calls - last + 1 + static_cast<int>(random() % last)
                           : 1 + static_cast<int>(random() % static_cast<unsigned>(calls));
    bool after = random() % 2 == 1;
    SCOPED_TRACE("kill " + std::to_string(kill) + " at call " + std::to_string(at) +
                 (after ? " (after it)" : " (before it)"));
    Arm(at, after);
    int status = Import(run_, "../books.csv", true);
    Arm(0, false);
    EXPECT_EQ(status, -SIGKILL) << output_;
    // Half of the kills are found by the next start of the catalogue, half by the next import,
    // which then adds what is missing.
    if (kill % 2 == 1) {
      std::string record = Snapshot(run_)["IMPORT.$$$"];
      finishing += record.find("\ncomplete\n") != std::string::npos;
      ASSERT_TRUE(StartAndQuit(run_));
      ExpectNoneOrAll(run_, &imported);
      ++(imported == 0 ? undone : completed);
      if (imported == 0) {
        for (const char* name : {"FO.DBF", "WANT.DBF", "FOA.IND", "FOS.IND", "FOT.IND", "FOD.IND",
                                 "FOL.IND", "WANT.IND"}) {
          EXPECT_EQ(Snapshot(run_)[name], base_files_[name]) << name << " is not as it was";
        }
      }
    } else {
      ASSERT_EQ(Import(run_, "../books.csv", false), 0) << output_;
      ExpectNoneOrAll(run_, &imported);
      EXPECT_EQ(imported, size_t{kRows - kRows / kWantEvery}) << output_;
    }
  }
  // The kills fall over the whole run: some before the import's end, and so undone.
  EXPECT_GT(undone, 0);
  EXPECT_GT(completed, 0);
  EXPECT_GT(finishing, 0);  // a kill while the new index files were put in place
  std::printf(
      "%d kills found by a start: %d undone, %d with all the books (%d of them left to "
      "finish)\n",
      (kKills + 1) / 2, undone, completed, finishing);
}

}  // namespace
}  // namespace crash
