// The crash test: the real program in a pseudo-terminal plays a random mixed session from a fixed
// seed (books added, edited in their keys, marked and unmarked, cleaned away, lent with F2 and
// returned; wants added and deleted; contacts added) and is killed with SIGKILL 50 times, at a random moment or at a chosen
// file-changing call (a preloaded shim counts them), then started again. After every start the
// files are read by a reader of the test's own and must hold every action that came back to the
// menu before the kill, the one cut short wholly or not at all, a header count that matches the
// file, indexes that list exactly the records' keys in sorted order, and LOANED_TO agreeing with
// the open loans, each book out on a dated loan keeping its due date (through Clean too).
//
// FOLIANTA_CRASH_SEEDS=N plays N seeds (`make crash SEEDS=N`) from FOLIANTA_CRASH_SEED (default
// 1), so a failure's seed can be played again alone.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

#include "crash/dbf_reader.h"
#include "crash/pty_program.h"
#include "crash/catalogue_check.h"
#include "crash/session.h"

namespace crash {
namespace {

constexpr int kKills = 50;
constexpr const char* kCtrlW = "\x17";
constexpr const char* kF2 = "\x1bOQ";
constexpr const char* kF6 = "\x1b[17~";
constexpr const char* kF8 = "\x1b[19~";
constexpr const char* kF10 = "\x1b[21~";

// The book shown, by the "#<id>" the session writes into its first note line; 0 for none.
int ShownBook(const Screen& s) {
  std::string row = s.Row(17);
  size_t hash = row.find('#');
  return hash == std::string::npos ? 0 : std::atoi(row.c_str() + hash + 1);
}

// --- The model of what the tables must hold -----------------------------------------------

struct Book {
  int id = 0;
  std::string author, title, subject, date, location, loaned;  // date as YYYYMMDD
  std::string due;  // of the open loan, YYYYMMDD; empty for one without a due date or none
  bool deleted = false;
  bool operator==(const Book&) const = default;
};

struct Want {
  int id = 0;
  std::string author, title;
  bool operator==(const Want&) const = default;
};

struct Model {
  std::vector<Book> books;
  std::vector<Want> wants;
  std::vector<int> contacts;  // ids of the contacts the session added, in record order
  bool operator==(const Model&) const = default;
};

Book BookOf(const DbfRecord& r) {
  Book b;
  std::string note = RTrim(r["NOTE1"]);
  b.id = note.size() > 1 && note[0] == '#' ? std::atoi(note.c_str() + 1) : -1;
  b.author = RTrim(r["AUTHOR"]);
  b.title = RTrim(r["TITLE"]);
  b.subject = RTrim(r["SUBJECT"]);
  b.date = RTrim(r["BUY_DATE"]);
  b.location = RTrim(r["LOCATION"]);
  b.loaned = RTrim(r["LOANED_TO"]);
  b.deleted = r.deleted;
  return b;
}

// True when another book of the model has the book's author and title with letter case and
// blanks left out: saving it asks "Save anyway?" first (the session's texts are plain letters).
bool HasTwin(const Model& m, const Book& book) {
  auto form = [](const Book& b) {
    std::string f;
    for (char c : b.author + "/" + b.title) {
      if (c != ' ') f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return f;
  };
  return std::any_of(m.books.begin(), m.books.end(), [&](const Book& other) {
    return other.id != book.id && form(other) == form(book);
  });
}

std::string Describe(const Model& m) {
  std::ostringstream out;
  out << m.books.size() << " books:";
  for (const Book& b : m.books) {
    out << " #" << b.id << (b.deleted ? "*" : "") << "[" << b.author << "|" << b.title << "|"
        << b.subject << "|" << b.date << "|" << b.location << "|" << b.loaned << "|" << b.due
        << "]";
  }
  out << "; " << m.wants.size() << " wants:";
  for (const Want& w : m.wants) out << " [" << w.author << "|" << w.title << "]";
  out << "; contacts:";
  for (int c : m.contacts) out << " " << c;
  return out.str();
}

// --- The session ------------------------------------------------------------------------

const char* const kAuthors[] = {"Tolkien", "austen", "Le Guin", "Achebe", "Borges",
                                "calvino", "Eco",    "Woolf",   "Mann",   "Zola Emile"};
const char* const kWords[] = {"river", "night", "stone", "garden", "letters", "winter",
                              "house", "glass", "city",  "island", "machine", "song"};
const char* const kSubjects[] = {"Fantasy", "Poetry", "History", "Essays", "Travel", ""};
const char* const kLocations[] = {"Shelf 1", "Shelf 2", "Attic", "Box 7", ""};
const char* const kBorrowers[] = {"", "", "Anna", "Bert", "Carla"};
const char* const kLenders[] = {"Anna", "Bert", "Carla", "Dora"};

enum class Kind {
  kAdd,
  kEdit,
  kDel,
  kClean,
  kWantAdd,
  kWantDel,
  kContactAdd,
  kLend,
  kReturn,
  kCount
};
const char* const kKindNames[] = {"add",      "edit",        "del",  "clean", "want add",
                                  "want del", "contact add", "lend", "return"};

class Session {
 public:
  explicit Session(unsigned seed) : seed_(seed), rng_(seed) {}

  void Run() {
    char pattern[] = "/tmp/folianta-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    dir_ = root_ / "catalogue";
    fs::create_directory(dir_);
    control_ = root_ / "killctl";
    std::ofstream(control_, std::ios::binary) << std::string(4096, '\0');
    Play();
    program_.reset();
    if (!HasFailure()) fs::remove_all(root_);
  }

  int kills() const { return kills_; }
  int points() const { return points_; }

 private:
  static bool HasFailure() { return testing::Test::HasFailure(); }

  void Fail(const std::string& what) {
    ADD_FAILURE() << "seed " << seed_ << " step " << step_ << " (" << doing_ << "): " << what
                  << "\nscreen:\n"
                  << (program_ ? program_->screen().Text() : "") << "\nconsole:\n"
                  << (program_ ? program_->screen().console() : "") << "\nexpected "
                  << Describe(model_) << "\nfiles kept in " << root_;
  }

  int Rand(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  template <size_t N>
  std::string Pick(const char* const (&list)[N]) {
    return list[Rand(N)];
  }

  // The control page's words: calls left before the kill, kill after, calls made.
  int32_t* Control() {
    if (control_map_ == nullptr) {
      int fd = open(control_.c_str(), O_RDWR);
      control_map_ = static_cast<int32_t*>(
          mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
      close(fd);
    }
    return control_map_;
  }
  void Arm(int calls, bool after) {
    __atomic_store_n(&Control()[1], after ? 1 : 0, __ATOMIC_SEQ_CST);
    __atomic_store_n(&Control()[0], calls, __ATOMIC_SEQ_CST);
  }
  void Disarm() { __atomic_store_n(&Control()[0], 0, __ATOMIC_SEQ_CST); }
  int Calls() { return __atomic_load_n(&Control()[2], __ATOMIC_SEQ_CST); }

  void Spawn() {
    program_ = std::make_unique<PtyProgram>();
    __atomic_store_n(&Control()[2], 0, __ATOMIC_SEQ_CST);
    env_ = {"LD_PRELOAD=" + Env("FOLIANTA_CRASH_SHIM"), "FOLIANTA_KILLCTL=" + control_.string(),
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    ASSERT_TRUE(program_->Start(Env("FOLIANTA_BIN"), dir_.string(), env_));
  }

  // Starts the program and waits for the book screen; false (with a failure) on a halt.
  bool StartAndReachMenu() {
    Spawn();
    if (program_->WaitFor(AtMenu, 60000)) return true;
    Fail("the program did not reach the book screen");
    return false;
  }

  void Play() {
    // The first start is itself killed at one of its file changes (creating the tables and
    // building the indexes), on odd seeds; the next start must still come up whole.
    if (seed_ % 2 == 1) {
      Spawn();
      Arm(1 + Rand(40), Rand(2) == 1);
      program_->WaitFor(AtMenu, 60000);
      program_->Kill();
      Disarm();
      ++points_;
    }
    doing_ = "first start";
    if (!StartAndReachMenu()) return;
    if (!CheckFiles(model_, model_)) return;
    for (step_ = 1; step_ <= kKills && !HasFailure(); ++step_) KillOnce();
  }

  // Plays actions until the program dies, then starts it again and checks the files.
  void KillOnce() {
    bool timed = Rand(5) < 2;
    for (int actions = 0;; ++actions) {
      Kind kind = Choose();
      Model before = model_;
      Model after;
      if (!Prepare(kind, &after)) {
        if (HasFailure()) return;
        continue;
      }
      bool last = actions >= 12;
      int calls_before = Calls();
      bool died;
      if (timed || last) {
        program_->Send(commit_);
        int wait_ms = Rand(60);
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (std::chrono::steady_clock::now() < end && program_->Pump(1)) {
        }
        program_->Kill();
        died = true;
      } else {
        int& most = most_calls_[static_cast<int>(kind)];
        Arm(1 + Rand(most + 1), Rand(2) == 1);
        program_->Send(commit_);
        program_->WaitFor([&](const Screen& s) { return done_(s); }, 20000);
        died = !program_->Running();
        Disarm();
        if (!died) most = std::max(most, Calls() - calls_before);
      }
      bool done = done_(program_->screen());
      if (!died) {
        if (!done) return Fail("the action did not come back to the menu");
        model_ = after;
        if (kind == Kind::kWantDel) marked_wants_.clear();  // its pack took them away
        continue;
      }
      ++kills_;
      if (!timed) ++points_;
      // A start after a kill may find an index missing too, as if the user had deleted it.
      if (Rand(8) == 0) RemoveAnIndex();
      if (!StartAndReachMenu()) return;
      if (done) {
        if (!CheckFiles(after, after)) return;
      } else if (!CheckFiles(before, after)) {
        return;
      }
      return;
    }
  }

  void RemoveAnIndex() {
    const char* names[] = {"FOA.IND",   "FOS.IND",     "FOT.IND",     "FOD.IND",
                           "FOL.IND",   "WANT.IND",    "LOANS.IND",   "LOANDUE.IND",
                           "LOANLENT.IND"};
    fs::remove(dir_ / names[Rand(9)]);
  }

  Kind Choose() {
    static const int kWeights[] = {30, 22, 16, 6, 10, 6, 6, 12, 10};
    int total = 0;
    for (int w : kWeights) total += w;
    int r = Rand(total);
    for (int k = 0;; ++k) {
      if (r < kWeights[k]) return static_cast<Kind>(k);
      r -= kWeights[k];
    }
  }

  // Sends the keys of an action up to its last one, which is left in commit_ with the test
  // of its completion in done_ and the model after it in *after. False when the action does
  // not apply (nothing to edit) or a screen failed to come.
  bool Prepare(Kind kind, Model* after) {
    doing_ = kKindNames[static_cast<int>(kind)];
    *after = model_;
    switch (kind) {
      case Kind::kAdd:
        return PrepareAdd(after);
      case Kind::kEdit:
        return PrepareEdit(after);
      case Kind::kDel:
        return PrepareDel(after);
      case Kind::kClean:
        return PrepareClean(after);
      case Kind::kWantAdd:
        return PrepareWantAdd(after);
      case Kind::kWantDel:
        return PrepareWantDel(after);
      case Kind::kContactAdd:
        return PrepareContactAdd(after);
      case Kind::kLend:
        return PrepareLend(after);
      case Kind::kReturn:
        return PrepareReturn(after);
      case Kind::kCount:
        break;
    }
    return false;
  }

  bool Await(const std::function<bool(const Screen&)>& ready, const std::string& what) {
    if (program_->WaitFor(ready, 20000)) return true;
    Fail("waiting for " + what);
    return false;
  }

  bool InForm(const Screen& s) { return s.cursor_visible(); }

  std::string Title() {
    std::string t = Pick(kWords);
    if (Rand(2)) t += " " + Pick(kWords);
    return t;
  }
  std::string Author() {
    std::string a = Pick(kAuthors);
    if (Rand(3) == 0) a += " " + std::string(1, static_cast<char>('a' + Rand(26)));
    return a;
  }
  std::string Date() {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", 1950 + Rand(70), 1 + Rand(12), 1 + Rand(28));
    return buf;
  }
  static std::string Typed(const std::string& yyyymmdd) {
    return yyyymmdd.substr(4, 4) + yyyymmdd.substr(0, 4);
  }

  std::string Enters(int n) { return std::string(static_cast<size_t>(n), '\r'); }

  void SetCommit(const std::string& keys, std::function<bool(const Screen&)> done) {
    commit_ = keys;
    done_ = std::move(done);
  }

  bool PrepareAdd(Model* after) {
    Book b;
    b.id = ++next_book_;
    b.author = Author();
    b.title = Upper(Title());
    b.subject = Pick(kSubjects);
    b.date = Date();
    b.location = Pick(kLocations);
    b.loaned = Pick(kBorrowers);
    after->books.push_back(b);
    program_->Send("A");
    if (!Await([&](const Screen& s) { return InForm(s); }, "the add form")) return false;
    // AUTHOR, TITLE (3), SUBJECT (4), DATE (12), LOCATION (16), LOANED TO (17), NOTE1 (20);
    // a field typed full moves on to the next by itself.
    program_->Send(b.author + Enters(2) + Upper(b.title) + Enters(1) + b.subject + Enters(8) +
                   Typed(b.date) + Enters(3) + b.location + Enters(1) + b.loaned + Enters(3) +
                   "#" + std::to_string(b.id));
    size_t count = after->books.size();
    std::string item = "of " + std::to_string(count) + " ]";
    // A book already in the catalogue is saved all the same.
    SetCommit(HasTwin(*after, b) ? std::string(kCtrlW) + "y" : std::string(kCtrlW),
              [item](const Screen& s) { return AtMenu(s) && Shows(s, item); });
    return true;
  }

  // Moves to a random book and returns its place in the model; -1 when there is none.
  int GoToSomeBook() {
    if (model_.books.empty()) return -1;
    const char* moves[] = {"T", "B", "N", "P", "N", "N"};
    for (int i = Rand(4); i >= 0; --i) {
      program_->Send(moves[Rand(6)]);
      if (!Await(AtMenu, "the menu after moving")) return -1;
    }
    // The screen settles on the book reached by the last move.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    program_->Pump(5);
    int id = ShownBook(program_->screen());
    for (size_t i = 0; i < model_.books.size(); ++i) {
      if (model_.books[i].id == id) return static_cast<int>(i);
    }
    Fail("the book screen shows a book the session never added (#" + std::to_string(id) + ")");
    return -1;
  }

  bool PrepareEdit(Model* after) {
    int at = GoToSomeBook();
    if (at < 0) return false;
    Book& b = after->books[static_cast<size_t>(at)];
    const Book was = b;
    program_->Send("E");
    if (!Await([&](const Screen& s) { return InForm(s); }, "the edit form")) return false;
    std::string keys;
    switch (Rand(6)) {
      case 0:
        b.author = Author();
        keys = "\x19" + b.author;
        break;
      case 1:
        b.title = Upper(Title());
        keys = Enters(2) + "\x19" + b.title;
        break;
      case 2:
        b.subject = Pick(kSubjects);
        keys = Enters(3) + "\x19" + b.subject;
        break;
      case 3:
        b.date = Date();
        keys = Enters(11) + Typed(b.date);
        break;
      case 4:
        b.location = Pick(kLocations);
        keys = Enters(15) + "\x19" + b.location;
        break;
      default: {
        // Typed by hand: a book going out gets a loan without a due date, a new name keeps it.
        const std::string was = b.loaned;
        b.loaned = Pick(kBorrowers);
        if (b.loaned.empty() || was.empty()) b.due.clear();
        keys = Enters(16) + "\x19" + b.loaned;
        break;
      }
    }
    program_->Send(keys);
    std::string author_line = "AUTHOR: " + b.author;
    // A new author or title that makes the book another's twin is saved all the same.
    bool asks = (b.author != was.author || b.title != was.title) && HasTwin(*after, b);
    std::string commit = asks ? std::string(kCtrlW) + "y" : std::string(kCtrlW);
    SetCommit(commit,
              [author_line](const Screen& s) { return AtMenu(s) && Shows(s, author_line); });
    return true;
  }

  bool PrepareDel(Model* after) {
    int at = GoToSomeBook();
    if (at < 0) return false;
    Book& b = after->books[static_cast<size_t>(at)];
    b.deleted = !b.deleted;
    bool marked = b.deleted;
    SetCommit("D", [marked](const Screen& s) {
      return AtMenu(s) && (s.Row(1).find("DELETED") != std::string::npos) == marked;
    });
    return true;
  }

  bool PrepareClean(Model* after) {
    if (model_.books.empty()) return false;
    std::erase_if(after->books, [](const Book& b) { return b.deleted; });
    program_->Send("C");
    if (!Await([](const Screen& s) { return Shows(s, "Remove all records marked as deleted?"); },
               "the Clean question")) {
      return false;
    }
    std::string item = "of " + std::to_string(after->books.size()) + " ]";
    SetCommit("Y", [item](const Screen& s) { return AtMenu(s) && Shows(s, item); });
    return true;
  }

  // The LOANED TO text the book screen shows.
  static std::string ShownLoanedTo(const Screen& s) {
    std::string row = s.Row(13);
    size_t at = row.find("LOANED TO: ");
    return at == std::string::npos ? "?" : RTrim(row.substr(at + 11, 20));
  }

  bool PrepareLend(Model* after) {
    int at = GoToSomeBook();
    if (at < 0 || !model_.books[static_cast<size_t>(at)].loaned.empty()) return false;
    Book& b = after->books[static_cast<size_t>(at)];
    b.loaned = Pick(kLenders);
    b.due = Date();
    program_->Send(kF2);
    if (!Await([&](const Screen& s) { return InForm(s) && Shows(s, "[ Lend Book ]"); },
               "the Lend Book box")) {
      return false;
    }
    // Borrower, the date lent as shown, the due date typed in full (which moves on to Note).
    program_->Send(b.loaned + Enters(2) + Typed(b.due));
    std::string name = b.loaned;
    SetCommit(kCtrlW, [name](const Screen& s) { return AtMenu(s) && ShownLoanedTo(s) == name; });
    return true;
  }

  bool PrepareReturn(Model* after) {
    int at = GoToSomeBook();
    if (at < 0 || model_.books[static_cast<size_t>(at)].loaned.empty()) return false;
    Book& b = after->books[static_cast<size_t>(at)];
    b.loaned.clear();
    b.due.clear();
    program_->Send(kF2);
    if (!Await([](const Screen& s) { return Shows(s, "? [y/n]"); }, "the return question")) {
      return false;
    }
    SetCommit("y", [](const Screen& s) { return AtMenu(s) && ShownLoanedTo(s).empty(); });
    return true;
  }

  bool PrepareWantAdd(Model* after) {
    Want w;
    w.id = ++next_want_;
    w.author = Pick(kAuthors) + std::string(" w") + std::to_string(w.id);
    w.title = Upper(Title());
    after->wants.push_back(w);
    program_->Send(kF6);
    if (!Await([&](const Screen& s) { return InForm(s) && Shows(s, "[ Add Want ]"); },
               "the want form")) {
      return false;
    }
    program_->Send(w.author + "\r" + w.title);
    SetCommit(kCtrlW, AtMenu);
    return true;
  }

  bool PrepareWantDel(Model* after) {
    if (model_.wants.empty()) return false;
    program_->Send(kF8);
    if (!Await([](const Screen& s) { return Shows(s, "Want to Delete"); }, "the want chooser")) {
      return false;
    }
    program_->Send("\r");
    if (!Await([](const Screen& s) { return Shows(s, "Delete this want?"); },
               "the want delete question")) {
      return false;
    }
    // The chooser starts at the first want in author order; the box names the one chosen.
    std::string text = program_->screen().Text();
    size_t at = text.find(" Author: ");
    std::string line = text.substr(at + 9, text.find('\n', at) - at - 9);
    auto it = std::find_if(after->wants.begin(), after->wants.end(), [&](const Want& w) {
      return line.rfind(w.author + " ", 0) == 0 || line.rfind(w.author + "║", 0) == 0;
    });
    bool marked = std::any_of(marked_wants_.begin(), marked_wants_.end(), [&](const std::string& a) {
      return line.rfind(a + " ", 0) == 0;
    });
    if (it != after->wants.end()) {
      after->wants.erase(it);
    } else if (!marked) {
      Fail("the delete box shows a want the session never added: " + line);
      return false;
    }
    SetCommit("Y", AtMenu);
    return true;
  }

  bool PrepareContactAdd(Model* after) {
    int id = ++next_contact_;
    after->contacts.push_back(id);
    program_->Send(kF10);
    if (!Await([](const Screen& s) { return Shows(s, "<Esc> to Add or Quit"); },
               "the contact chooser")) {
      return false;
    }
    program_->Send("\x1b");
    if (!Await([](const Screen& s) { return Shows(s, "Add new contact?"); },
               "the add contact question")) {
      return false;
    }
    program_->Send("Y");
    if (!Await([](const Screen& s) { return s.cursor_visible() && Shows(s, "[ Edit Contact ]"); },
               "the contact form")) {
      return false;
    }
    program_->Send("Dealer" + Enters(8) + "#c" + std::to_string(id));
    SetCommit(kCtrlW, AtMenu);
    return true;
  }

  // The files against the model before and after the action cut short: one of the two, whole.
  bool CheckFiles(const Model& before, const Model& after) {
    DbfTable books = ReadDbf((dir_ / "FO.DBF").string());
    DbfTable wants = ReadDbf((dir_ / "WANT.DBF").string());
    DbfTable contacts = ReadDbf((dir_ / "CONTACT.DBF").string());
    DbfTable loans = ReadDbf((dir_ / "LOANS.DBF").string());
    for (auto [name, table] : {std::pair{"FO.DBF", &books}, {"WANT.DBF", &wants},
                               {"CONTACT.DBF", &contacts}, {"LOANS.DBF", &loans}}) {
      std::string fault = CheckShape(name, *table);
      if (!fault.empty()) return Fail(fault), false;
    }
    std::vector<std::string> due;
    std::string disagreement = CheckLoansAgree(books, loans, &due);
    if (!disagreement.empty()) return Fail(disagreement), false;
    Model found;
    marked_wants_.clear();
    for (size_t i = 0; i < books.records.size(); ++i) {
      found.books.push_back(BookOf(books.records[i]));
      found.books.back().due = due[i + 1];
    }
    for (const DbfRecord& r : wants.records) {
      // A want is deleted by its mark and then a pack; a death between leaves it marked (still
      // in the chooser), and the next pack takes it away: it counts as deleted.
      if (r.deleted) {
        marked_wants_.push_back(RTrim(r["AUTHOR"]));
        continue;
      }
      found.wants.push_back({0, RTrim(r["AUTHOR"]), RTrim(r["TITLE"])});
      std::string a = found.wants.back().author;
      size_t w = a.rfind(" w");
      found.wants.back().id = w == std::string::npos ? -1 : std::atoi(a.c_str() + w + 2);
    }
    for (const DbfRecord& r : contacts.records) {
      std::string note = RTrim(r["NOTE"]);
      if (note.rfind("#c", 0) == 0) found.contacts.push_back(std::atoi(note.c_str() + 2));
    }
    if (found == after) {
      model_ = after;
    } else if (found == before) {
      model_ = before;
    } else {
      Fail("the tables hold neither the state before nor after the action:\nfound    " +
           Describe(found) + "\nbefore   " + Describe(before) + "\nafter    " + Describe(after));
      return false;
    }
    if (contacts.records.size() != model_.contacts.size() + 1) {
      return Fail("the contact table lost its seed contact or holds a stray record"), false;
    }
    std::string fault = CheckCatalogueIndexes(dir_);
    if (!fault.empty()) return Fail(fault), false;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      if (name.find(".$") != std::string::npos) {
        return Fail("a work file is left behind: " + name), false;
      }
    }
    return true;
  }

  unsigned seed_;
  std::mt19937 rng_;
  fs::path root_, dir_, control_;
  int32_t* control_map_ = nullptr;
  std::vector<std::string> env_;
  std::unique_ptr<PtyProgram> program_;
  Model model_;
  std::vector<std::string> marked_wants_;  // authors of wants marked but not yet packed away
  int next_book_ = 0, next_want_ = 0, next_contact_ = 0;
  int step_ = 0;
  std::string doing_ = "start";
  std::string commit_;
  std::function<bool(const Screen&)> done_;
  int most_calls_[static_cast<int>(Kind::kCount)] = {8, 8, 4, 30, 8, 30, 8, 12, 12};
  int kills_ = 0, points_ = 0;
};

TEST(CrashTest, FiftyKillsPerSeedLoseNoCompletedAction) {
  int seeds = std::max(1, std::atoi(Env("FOLIANTA_CRASH_SEEDS").c_str()));
  int first = std::max(1, std::atoi(Env("FOLIANTA_CRASH_SEED").c_str()));
  int kills = 0, points = 0;
  for (int seed = first; seed < first + seeds && !testing::Test::HasFailure(); ++seed) {
    Session session(static_cast<unsigned>(seed));
    session.Run();
    kills += session.kills();
    points += session.points();
  }
  std::printf("crash: %d seeds, %d kills survived, %d of them at a chosen file change\n", seeds,
              kills, points);
}

}  // namespace
}  // namespace crash
