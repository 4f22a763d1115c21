// libFuzzer harness for integer text: no input may crash or hit undefined behaviour, and
// the parser must agree with properties that hold for every text and every number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "commands/IntegerText.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
  }
}

std::wstring Hex(std::uint32_t v) {
  wchar_t buffer[16];
  std::swprintf(buffer, 16, L"%X", v);
  return buffer;
}

// Every 32-bit value reads back from its decimal, hexadecimal and negated forms.
void CheckRoundTrips(std::int32_t v) {
  using orvane::ParseIntegerText;
  const auto u = static_cast<std::uint32_t>(v);
  Check(ParseIntegerText(std::to_wstring(v)) == v, "decimal round trip");
  Check(ParseIntegerText(L"  " + std::to_wstring(v)) == v, "leading spaces skipped");
  Check(!ParseIntegerText(std::to_wstring(v) + L" ").has_value(), "trailing space invalid");
  Check(ParseIntegerText(L"$" + Hex(u)) == v, "hex round trip");
  Check(ParseIntegerText(L"0x0000" + Hex(u)) == v, "leading hex zeros do not count");
  Check(ParseIntegerText(L"-X" + Hex(u)) == static_cast<std::int32_t>(0u - u), "hex negation modulo 2^32");
  Check(!ParseIntegerText(L"$1" + std::wstring(8 - Hex(u).size(), L'0') + Hex(u)).has_value(),
        "nine significant hex digits invalid");
  const std::int64_t beyond = v < 0 ? std::int64_t{v} - 2147483649LL : std::int64_t{v} + 2147483648LL;
  Check(!ParseIntegerText(std::to_wstring(beyond)).has_value(), "decimal out of range invalid");
}

// A valid text agrees with the C library's reading of the same digits.
void CheckAgainstLibrary(const std::wstring& text, std::int32_t value) {
  std::size_t i = text.find_first_not_of(L' ');
  Check(i != std::wstring::npos, "valid text has digits");
  bool negative = false;
  if (text[i] == L'+' || text[i] == L'-') negative = text[i++] == L'-';
  std::wstring number = text.substr(i);
  int base = 10;
  if (number[0] == L'$' || number[0] == L'x' || number[0] == L'X') {
    number.erase(0, 1), base = 16;
  } else if (number.size() > 1 && number[0] == L'0' && (number[1] == L'x' || number[1] == L'X')) {
    number.erase(0, 2), base = 16;
  }
  Check(!number.empty() && number.find_first_not_of(base == 16 ? L"0123456789abcdefABCDEF" : L"0123456789") ==
                               std::wstring::npos,
        "only digits after the prefix");
  const std::size_t significant = number.find_first_not_of(L'0');
  number = significant == std::wstring::npos ? L"0" : number.substr(significant);
  Check(number.size() <= 10, "no more digits than 32 bits take");
  const unsigned long long magnitude = std::wcstoull(number.c_str(), nullptr, base);
  if (base == 16) {
    Check(magnitude <= 0xFFFFFFFFULL, "eight hex digits at most");
    const auto bits = static_cast<std::uint32_t>(magnitude);
    Check(value == static_cast<std::int32_t>(negative ? 0u - bits : bits), "hex value");
  } else {
    const long long expected = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    Check(expected == value, "decimal value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes as characters, so that the short alphabet of integer text is found quickly;
  // a 0xFF byte makes the next two bytes one wide character, for the rest of the range.
  std::wstring text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 2 < size) {
      text += static_cast<wchar_t>(data[i + 1] | (data[i + 2] << 8));
      i += 2;
    } else {
      text += static_cast<wchar_t>(data[i]);
    }
  }
  const auto value = orvane::ParseIntegerText(text);
  if (value) {
    CheckAgainstLibrary(text, *value);
    Check(orvane::ParseIntegerText(L" " + text) == value, "one more leading space");
  }
  Check(!orvane::ParseIntegerText(text + L"\t").has_value(), "trailing tab invalid");

  if (size >= 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    CheckRoundTrips(static_cast<std::int32_t>(bits));
  }
  return 0;
}
