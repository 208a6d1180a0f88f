// A FIFO for the tests of code that must never wait on one. Opening a FIFO for reading waits
// until a writer comes; should the code under test do so, the test would hang the whole run. So
// once the deadline has passed, a writer comes and goes every few milliseconds until the FIFO
// is destroyed: the waiting open then returns, the read finds the end at once, and the test goes
// on to fail on what the code did with it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace test_support {

class Fifo {
 public:
  explicit Fifo(std::string path, std::chrono::seconds deadline = std::chrono::seconds(10))
      : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path_);
    const auto until = std::chrono::steady_clock::now() + deadline;
    writer_ = std::thread([this, until] {
      while (!done_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::chrono::steady_clock::now() < until) continue;
        // Succeeds only while a reader has the FIFO open (or waits in its open).
        int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        released_ = true;
        close(fd);
      }
    });
  }
  ~Fifo() {
    done_ = true;
    writer_.join();
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  // Whether a reader was still waiting at the deadline and had to be let go.
  bool Released() const { return released_; }

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  std::atomic<bool> released_{false};
  std::thread writer_;
};

}  // namespace test_support
