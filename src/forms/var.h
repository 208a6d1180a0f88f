// A typed reference to the program variable a get edits: a field of a packed record struct
// (base::PString<N>, base::Real48, int32_t, bool ...) or an ordinary variable (std::string,
// double, int16_t ...). SayGet takes one by value, so a call reads SayGet(..., record.author,
// 7, 50, 0) with the variable itself.
//
// Invariants: a Var never owns what it refers to; text variables report their capacity (N for
// a PString<N>, 255 for a std::string) and every text stored through SetText is cut to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/record_types.h"

namespace forms {

class Var {
 public:
  // A text variable: reached through two functions made for its exact type.
  struct Text {
    void* target = nullptr;
    int capacity = 0;
    std::string (*get)(const void*) = nullptr;
    void (*set)(void*, std::string_view) = nullptr;
  };
  using Ref = std::variant<std::monostate, bool*, uint8_t*, int8_t*, char*, int16_t*, uint16_t*,
                           int32_t*, base::Real48*, double*, Text>;

  Var() = default;
  Var(bool& v) : ref_(&v) {}            // NOLINT: implicit, so SayGet takes the variable
  Var(uint8_t& v) : ref_(&v) {}         // NOLINT
  Var(int8_t& v) : ref_(&v) {}          // NOLINT
  Var(char& v) : ref_(&v) {}            // NOLINT
  Var(int16_t& v) : ref_(&v) {}         // NOLINT
  Var(uint16_t& v) : ref_(&v) {}        // NOLINT
  Var(int32_t& v) : ref_(&v) {}         // NOLINT
  Var(base::Real48& v) : ref_(&v) {}    // NOLINT
  Var(double& v) : ref_(&v) {}          // NOLINT
  Var(std::string& v)                   // NOLINT
      : ref_(Text{&v, 255, &GetString, &SetString}) {}
  template <int N>
  Var(base::PString<N>& v)  // NOLINT
      : ref_(Text{&v, N, &GetPString<N>, &SetPString<N>}) {}

  bool IsText() const { return std::holds_alternative<Text>(ref_); }
  bool IsWhole() const;  // a bool, char or integer variable
  bool IsReal() const;   // a Real48 or double variable
  bool IsChar() const;   // a char or uint8_t variable
  bool IsBool() const;   // a bool or uint8_t variable

  // Text variables: the current text, the capacity, and a store cut to the capacity.
  std::string GetText() const;
  int Capacity() const;
  void SetText(std::string_view text) const;

  // Number variables: the value, and a store converted to the variable's type (the caller has
  // already limited it to the field type's range).
  double GetNumber() const;
  void SetNumber(double value) const;

 private:
  static std::string GetString(const void* p) { return *static_cast<const std::string*>(p); }
  static void SetString(void* p, std::string_view text) {
    static_cast<std::string*>(p)->assign(text.substr(0, 255));
  }
  template <int N>
  static std::string GetPString(const void* p) {
    return static_cast<const base::PString<N>*>(p)->str();
  }
  template <int N>
  static void SetPString(void* p, std::string_view text) {
    static_cast<base::PString<N>*>(p)->assign(text);
  }

  Ref ref_;
};

}  // namespace forms
