// Reading and writing the variable behind a get.
#include "forms/var.h"

#include <algorithm>
#include <cmath>

namespace forms {
namespace {

// Joins lambdas into one visitor. An exact overload such as bool* is preferred to the generic
// auto*, so only the remaining types reach the generic one.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;  // implicit in C++20, but clang 14 needs it written

// A whole number from a value already limited by the field type; out-of-range values saturate
// instead of being undefined, and the final narrowing wraps as two's complement does.
int64_t Whole(double value) {
  // NaN passes through clamp unchanged, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // The limit lies just below 2^63, about 9.22e18, so the cast is always defined. Fractions are
  // dropped towards zero: -2.9 gives -2.
  return static_cast<int64_t>(std::clamp(std::trunc(value), -9.0e18, 9.0e18));
}

}  // namespace

bool Var::IsWhole() const {
  return std::holds_alternative<bool*>(ref_) || std::holds_alternative<uint8_t*>(ref_) ||
         std::holds_alternative<int8_t*>(ref_) || std::holds_alternative<char*>(ref_) ||
         std::holds_alternative<int16_t*>(ref_) || std::holds_alternative<uint16_t*>(ref_) ||
         std::holds_alternative<int32_t*>(ref_);
}

bool Var::IsReal() const {
  return std::holds_alternative<base::Real48*>(ref_) || std::holds_alternative<double*>(ref_);
}

bool Var::IsChar() const {
  return std::holds_alternative<char*>(ref_) || std::holds_alternative<uint8_t*>(ref_);
}

bool Var::IsBool() const {
  return std::holds_alternative<bool*>(ref_) || std::holds_alternative<uint8_t*>(ref_);
}

std::string Var::GetText() const {
  const Text* text = std::get_if<Text>(&ref_);
  return text ? text->get(text->target) : std::string();
}

int Var::Capacity() const {
  const Text* text = std::get_if<Text>(&ref_);
  return text ? text->capacity : 0;
}

// Const because only the target changes, not the reference. On a variable that is not text,
// nothing happens.
void Var::SetText(std::string_view value) const {
  const Text* text = std::get_if<Text>(&ref_);
  if (text) text->set(text->target, value.substr(0, text->capacity));
}

double Var::GetNumber() const {
  // A char is read as unsigned, so code 200 gives 200 and not -56 where char is signed. Text and
  // empty references give 0.
  return std::visit(Overloaded{
                        [](std::monostate) { return 0.0; },
                        [](const Text&) { return 0.0; },
                        [](bool* p) { return *p ? 1.0 : 0.0; },
                        [](char* p) { return static_cast<double>(static_cast<uint8_t>(*p)); },
                        [](base::Real48* p) { return static_cast<double>(*p); },
                        [](auto* p) { return static_cast<double>(*p); },
                    },
                    ref_);
}

// Integer targets keep only their low bits: 300 sent to a uint8_t becomes 44, so callers limit the
// value first, as StoreText does for a byte. For a bool, any non-zero value is true.
void Var::SetNumber(double value) const {
  std::visit(
      Overloaded{
          [](std::monostate) {},
          [](const Text&) {},
          [&](bool* p) { *p = value != 0; },
          [&](base::Real48* p) { *p = base::Real48(value); },
          [&](double* p) { *p = value; },
          [&](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(Whole(value)); },
      },
      ref_);
}

}  // namespace forms
