#include "commands/IntegerText.h"

namespace orvane {

namespace {

int DecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9' ? c - L'0' : -1; }

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Length of the hexadecimal prefix at the start of s, or 0 when there is none.
std::size_t HexPrefix(std::wstring_view s) {
  if (!s.empty() && (s[0] == L'$' || s[0] == L'x' || s[0] == L'X')) return 1;
  if (s.size() >= 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) return 2;
  return 0;
}

std::optional<std::uint32_t> ParseHex(std::wstring_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (wchar_t c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return value;
}

// Magnitude of a decimal number, saturated just above the largest magnitude any sign allows.
std::optional<std::uint64_t> ParseDecimal(std::wstring_view digits) {
  if (digits.empty()) return std::nullopt;
  constexpr std::uint64_t kBeyond = 2147483649ULL;
  std::uint64_t value = 0;
  for (wchar_t c : digits) {
    const int d = DecimalDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(d);
    if (value > kBeyond) value = kBeyond;
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == L' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    negative = text[i] == L'-';
    ++i;
  }
  const std::wstring_view number = text.substr(i);
  if (const std::size_t prefix = HexPrefix(number); prefix > 0) {
    const auto bits = ParseHex(number.substr(prefix));
    if (!bits) return std::nullopt;
    // Unsigned arithmetic wraps: "-" negates the 32-bit pattern modulo 2^32.
    const std::uint32_t pattern = negative ? 0u - *bits : *bits;
    return static_cast<std::int32_t>(pattern);
  }
  const auto magnitude = ParseDecimal(number);
  if (!magnitude) return std::nullopt;
  if (negative) {
    if (*magnitude > 2147483648ULL) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
  }
  if (*magnitude > 2147483647ULL) return std::nullopt;
  return static_cast<std::int32_t>(*magnitude);
}

}  // namespace orvane
