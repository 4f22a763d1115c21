#pragma once
// Integer text: how the user types a message number, a WParam or an LParam.
//   leading spaces (only code 32), at most one sign, then either decimal digits (range
//   -2147483648..2147483647, leading zeros allowed) or a hexadecimal prefix "$", "x",
//   "X", "0x", "0X" and at most eight significant hexadecimal digits, read as a 32-bit
//   pattern; "-" before hexadecimal negates modulo 2^32. Nothing may follow the digits.
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

// The value, or nothing when the text is not integer text.
std::optional<std::int32_t> ParseIntegerText(std::wstring_view text);

// The value, or 0 when the text is not integer text (a mistyped number sends 0).
inline std::int32_t IntegerTextValue(std::wstring_view text) {
  return ParseIntegerText(text).value_or(0);
}

}  // namespace orvane
