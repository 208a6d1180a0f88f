// A fresh directory, fresh error and table state and a fixed date for every table test, and
// small helpers to build and inspect table files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/country.h"
#include "base/record_types.h"
#include "errors/errors.h"
#include "platform/coding.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/reset.h"
#include "platform/terminal.h"
#include "platform/ticker.h"
#include "runtime/runtime.h"
#include "screen/engine_hooks.h"
#include "support/sandbox.h"
#include "table/table.h"

namespace table_test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a file looked up as DOS does, without regard to case.
inline std::string FileBytes(const std::string& name) {
  return ReadBytes(platform::ResolvePath(name));
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t U32At(const std::string& bytes, size_t at) {
  return platform::GetLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// The record of the small people table used by most tests: NAME C 10, AGE N 3, PAY N 7.2,
// BORN D, OK L.
#pragma pack(push, 1)
struct Person {
  bool deleted;
  base::PString<10> name;
  int32_t age;
  base::Real48 pay;
  base::PString<10> born;
  bool ok;
};
#pragma pack(pop)
static_assert(sizeof(Person) == 1 + 11 + 4 + 6 + 11 + 1);

inline std::vector<table::FieldEntry> PersonFields() {
  return {{"name", 'c', 10, 0},
          {"AGE", 'N', 3, 0},
          {"PAY", 'N', 7, 2},
          {"BORN", 'D', 8, 0},
          {"OK", 'L', 1, 0}};
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::OpenTerminal(platform::Backend::kHeadless);
    platform::ResetAll();
    platform::SetClockSource([] {
      platform::LocalTime t;
      t.year = 1994;
      t.month = 12;
      t.day = 19;
      return t;
    });
    runtime::Start();
    errors::SetReportAtOnce(false);
    base::CountrySettings().date_format = 0;
    base::CountrySettings().century = true;
    table::Start();
    screen::InstallEngineHooks();
  }

  void TearDown() override {
    platform::ClearIoFaults();
    platform::ResetAll();  // also stops the tick thread the run-time services started
    platform::SetClockSource({});
  }

  // Creates PEOPLE.DBF and opens it in the current area with person_ as record buffer.
  void OpenPeople() {
    std::vector<table::FieldEntry> fields = PersonFields();
    table::CreateDbf("people", fields);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
    table::USE("people", person_);
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  void AddPerson(const std::string& name, int age = 30, double pay = 12.5,
                 const std::string& born = "12/25/1994", bool ok = true) {
    table::ClearRecord();
    person_.name = name;
    person_.age = age;
    person_.pay = pay;
    person_.born = born;
    person_.ok = ok;
    table::Append();
    ASSERT_EQ(errors::ErrorCode(), 0) << errors::ErrorMessage();
  }

  std::string Path(const std::string& name) const { return sandbox_.Path(name); }

  test_support::Sandbox sandbox_{"table"};
  const std::string& dir_ = sandbox_.dir();
  Person person_{};
};

}  // namespace table_test
