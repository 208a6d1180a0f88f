// A fresh directory under /tmp for one test, removed with everything in it when the sandbox is
// destroyed. Entered, it is also the current directory until then (the previous one is restored
// first), which is where the engines create and look for their files.
//
// Declared as the first member of a fixture, it is made before SetUp and removed after TearDown,
// so the tables and index files the test left open are closed by then.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

class Sandbox {
 public:
  enum class Cd { kStay, kEnter };

  // tag names the directory, /tmp/folianta_<tag>_XXXXXX, so a leftover shows whose it is.
  explicit Sandbox(std::string_view tag, Cd cd = Cd::kEnter) {
    std::string pattern = "/tmp/folianta_" + std::string(tag) + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    dir_ = pattern;
    if (cd == Cd::kEnter) {
      old_dir_ = std::filesystem::current_path();
      std::filesystem::current_path(dir_);
    }
  }
  ~Sandbox() {
    std::error_code ignored;
    if (!old_dir_.empty()) std::filesystem::current_path(old_dir_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

 private:
  std::string dir_;
  std::filesystem::path old_dir_;
};

}  // namespace test_support
