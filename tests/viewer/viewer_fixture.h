// The viewer on a headless screen: a scratch directory for the files it shows, and a run that
// feeds one key at a time and keeps the screen as it stood before each key.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/terminal.h"
#include "screen/screen_fixture.h"
#include "support/sandbox.h"
#include "viewer/viewer.h"

namespace viewer_test {

inline std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

// The 25 rows (CP437) of one screen.
using Rows = std::vector<std::string>;

class ViewerTest : public screen_test::HeadlessScreen {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // "Line 1" ... "Line n", CR LF after each.
  std::string Numbered(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += "Line " + std::to_string(i) + "\r\n";
    return Write("numbered" + std::to_string(n) + ".txt", bytes);
  }

  static Rows Screen() {
    Rows rows;
    for (int row = 0; row < platform::kScreenRows; ++row) {
      rows.push_back(platform::headless::RowText(row));
    }
    return rows;
  }

  // Runs the viewer with the keys, one at a time, then Esc. screens_[0] is the first screen,
  // screens_[i] the screen after the i-th key.
  bool Run(const std::string& path, bool topic_mode, const std::vector<std::string>& keys) {
    screens_.clear();
    size_t next = 0;
    platform::headless::SetIdle([&] {
      screens_.push_back(Screen());
      platform::headless::FeedKeys(next < keys.size() ? keys[next++] : std::string("\x1B"));
    });
    bool result = viewer::ViewFile(path, topic_mode);
    platform::headless::SetIdle({});
    return result;
  }

  // The page rows 4 to 24 of a screen, columns 3 to 78, trailing blanks removed.
  static std::vector<std::string> Page(const Rows& rows) {
    std::vector<std::string> page;
    for (int row = 3; row < 24; ++row) {
      std::string text = rows[row].substr(2, 76);
      text.erase(text.find_last_not_of(' ') + 1);
      page.push_back(text);
    }
    return page;
  }
  // The page of a numbered file that starts with line first of total lines.
  static std::vector<std::string> NumberedPage(int first, int total) {
    std::vector<std::string> page;
    for (int line = first; line < first + 21; ++line) {
      page.push_back(line <= total ? "Line " + std::to_string(line) : "");
    }
    return page;
  }

  test_support::Sandbox sandbox_{"viewer", test_support::Sandbox::Cd::kStay};
  const std::string& dir_ = sandbox_.dir();
  std::vector<Rows> screens_;
};

}  // namespace viewer_test
