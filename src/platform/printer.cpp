// Printer ports over devices, files and spooler commands.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system.h"

namespace platform::printer {
namespace {

struct Port {
  bool configured = false;
  std::string destination;  // "", a path, or "|command"
  int fd = -1;              // the open device or file
  std::string pending;      // bytes not yet delivered
  int spool = -1;           // the command's job (an unlinked temporary file)
  bool spool_has_data = false;
  bool form_feed_queued = false;
};

struct State {
  Port ports[kPorts];
  int fail_count = 0;
  uint8_t fail_status = 0;
};

State& S() {
  static State state;
  return state;
}

// Whether this attempt fails by injection, with the status it fails with.
bool InjectedFailure(uint8_t* status) {
  State& s = S();
  if (s.fail_count == 0) return false;
  --s.fail_count;
  *status = s.fail_status;
  return true;
}

bool IsCommand(const Port& p) {
  return !p.destination.empty() && p.destination[0] == '|';
}

std::string CommandText(const Port& p) {
  return p.destination.substr(1);
}

bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Whether the command's first word names a program this system can start.
bool CommandFound(const std::string& command) {
  size_t begin = command.find_first_not_of(" \t");
  if (begin == std::string::npos) return false;
  size_t end = command.find_first_of(" \t;|&<>()", begin);
  std::string word = command.substr(begin, end == std::string::npos ? end : end - begin);
  if (word.find('/') != std::string::npos) return Executable(word);
  std::string path = GetEnv("PATH");
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? colon : colon - start);
    if (Executable((dir.empty() ? "." : dir) + "/" + word)) return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

void Configure(int port) {
  Port& p = S().ports[port];
  if (p.configured) return;
  p.configured = true;
  static const char* const kNames[kPorts] = {"FOLIANTA_PRINTER", "FOLIANTA_PRINTER2",
                                             "FOLIANTA_PRINTER3", "FOLIANTA_PRINTER4"};
  p.destination = GetEnv(kNames[port]);
  if (p.destination.empty() && port == 0 && CommandFound("lp")) p.destination = "|lp";
}

uint8_t WriteFailure(int err) {
  return err == ENOSPC || err == EDQUOT ? kIoError | kPaperOut : kIoError;
}

void CloseDevice(Port& p) {
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
}

uint8_t OpenDevice(Port& p) {
  if (p.fd >= 0) return kReady;
  p.fd = open(p.destination.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  return p.fd >= 0 ? kReady : kIoError;
}

uint8_t OpenSpool(Port& p) {
  if (p.spool >= 0) return kReady;
  std::string dir = GetEnv("TMPDIR");
  std::string name = (dir.empty() ? std::string("/tmp") : dir) + "/folianta-print-XXXXXX";
  p.spool = mkostemp(name.data(), O_CLOEXEC);
  if (p.spool < 0) return kIoError;
  unlink(name.c_str());
  return kReady;
}

// Writes all bytes to fd; 0 or the errno of the failure, with the written bytes removed.
int WriteAll(int fd, std::string& bytes) {
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  bytes.erase(0, done);
  return err;
}

// Delivers the pending bytes to the destination (a command's spool); the status afterwards.
uint8_t Deliver(Port& p) {
  if (p.destination.empty()) return kIoError;
  if (IsCommand(p) && !CommandFound(CommandText(p))) return kIoError;
  if (uint8_t injected; InjectedFailure(&injected)) return injected;
  uint8_t open = IsCommand(p) ? OpenSpool(p) : OpenDevice(p);
  if (open != kReady) return open;
  if (p.pending.empty()) return kReady;
  int err = WriteAll(IsCommand(p) ? p.spool : p.fd, p.pending);
  if (IsCommand(p)) p.spool_has_data = true;
  if (err == 0) return kReady;
  if (!IsCommand(p)) CloseDevice(p);
  return WriteFailure(err);
}

// Runs the command with the spool as its input; true when it ran and exited with 0.
bool RunJob(Port& p) {
  if (lseek(p.spool, 0, SEEK_SET) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(p.spool, 0);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl("/bin/sh", "sh", "-c", CommandText(p).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives a command its spooled job; the spool is emptied when the command succeeded.
uint8_t FinishJob(Port& p) {
  if (!p.spool_has_data) return kReady;
  if (uint8_t injected; InjectedFailure(&injected)) return injected;
  if (!RunJob(p)) return kIoError;
  if (ftruncate(p.spool, 0) != 0) return kIoError;
  p.spool_has_data = false;
  p.form_feed_queued = false;
  return kReady;
}

Port* PortFor(int port) {
  if (port < 0 || port >= kPorts) return nullptr;
  Configure(port);
  return &S().ports[port];
}

void Forget(Port& p) {
  CloseDevice(p);
  if (p.spool >= 0) close(p.spool);
  p = Port();
}

}  // namespace

bool IsReady(uint8_t status) {
  return (status & (kIoError | kSelected | kPaperOut)) == kSelected;
}

uint8_t Status(int port) {
  Port* p = PortFor(port);
  return p == nullptr ? kIoError : Deliver(*p);
}

uint8_t Send(int port, std::string_view bytes) {
  Port* p = PortFor(port);
  if (p == nullptr) return kIoError;
  p->pending.append(bytes);
  return Deliver(*p);
}

uint8_t FormFeed(int port) {
  Port* p = PortFor(port);
  if (p == nullptr) return kIoError;
  // A form feed not taken yet waits in the pending bytes (or the spool): a retry sends that one.
  if (!p->form_feed_queued) {
    p->pending.push_back('\f');
    p->form_feed_queued = true;
  }
  uint8_t status = Deliver(*p);
  if (!IsReady(status)) return status;
  if (IsCommand(*p)) return FinishJob(*p);
  p->form_feed_queued = false;
  return status;
}

void Discard(int port) {
  Port* p = PortFor(port);
  if (p == nullptr) return;
  p->pending.clear();
  if (p->spool >= 0) close(p->spool);
  p->spool = -1;
  p->spool_has_data = false;
  p->form_feed_queued = false;
}

void CloseAll() {
  for (Port& p : S().ports) {
    if (!p.configured) continue;
    if (IsCommand(p) && IsReady(Deliver(p))) FinishJob(p);
    if (!IsCommand(p)) Deliver(p);
    Forget(p);
  }
}

std::string Destination(int port) {
  Port* p = PortFor(port);
  return p == nullptr ? std::string() : p->destination;
}

void FailNextAttempts(int count, uint8_t status) {
  S().fail_count = count;
  S().fail_status = status;
}

void Reset() {
  for (Port& p : S().ports) Forget(p);
  FailNextAttempts(0, 0);
}

}  // namespace platform::printer
