#pragma once
// Window, extended, class and control style bits as tables of names and values, and
// what a style value says bit by bit. Platform-free: the values are the system's own.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Where a bit means what its name says: 0x10000 and 0x20000 are WS_TABSTOP and WS_GROUP
// on a child window, WS_MAXIMIZEBOX and WS_MINIMIZEBOX on any other.
enum class StyleScope { Any, Child, NotChild };

// One named value. A plain bit has mask == value; a combination of bits (WS_CAPTION) too;
// a choice within a field (BS_CHECKBOX in the button's type field) has the field as mask
// and may be 0 (BS_PUSHBUTTON).
struct StyleBit {
  std::wstring_view name;
  std::uint32_t value;
  std::uint32_t mask;
  StyleScope scope = StyleScope::Any;
};

inline constexpr std::uint32_t kChildStyle = 0x40000000;  // WS_CHILD

std::span<const StyleBit> WindowStyleBits();    // WS_
std::span<const StyleBit> ExtendedStyleBits();  // WS_EX_
std::span<const StyleBit> ClassStyleBits();     // CS_

// The class-specific low word of a common control's style.
struct ControlStyles {
  std::wstring_view className;  // as the system registers it
  std::span<const StyleBit> bits;
  // The control reads these only when it is made: changing them later may do nothing.
  bool readAtCreation;
};
// The table for a class name (case ignored); nullptr for any other class.
const ControlStyles* ControlStylesFor(std::wstring_view className);
std::span<const ControlStyles> AllControlStyles();

bool IsSet(std::uint32_t style, const StyleBit& bit);
bool AppliesTo(const StyleBit& bit, std::uint32_t style);
// The style with the bit switched on or off. Off clears a plain bit or a combination, and
// puts a field back to 0; a 0 choice cannot be switched off (the style is unchanged).
std::uint32_t WithBit(std::uint32_t style, const StyleBit& bit, bool on);

// The names of the values the style has, combinations before their parts, a part left
// out when a combination already named it, and what no table names as hex, joined by
// " | "; "0" for none.
std::wstring DecodeStyle(std::uint32_t style, std::span<const StyleBit> bits, std::uint32_t scopeStyle);
// A window style with the control's low word decoded by its class table (when known).
std::wstring DecodeWindowStyle(std::uint32_t style, std::wstring_view className);

// The names of the values that came ("+WS_EX_LAYERED") and went ("-WS_EX_TOPMOST") from
// one style to the other, a bit no table names as hex ("+0x00000400"), joined by " ";
// empty when nothing changed. A changed field names its choices (BS_CHECKBOX for
// BS_PUSHBUTTON); a combination (WS_CAPTION) is named by its bits.
std::wstring StyleChange(std::uint32_t before, std::uint32_t after, std::span<const StyleBit> bits);
// A window style's change, the control's low word named by its class table (when known).
std::wstring WindowStyleChange(std::uint32_t before, std::uint32_t after, std::wstring_view className);

// The bits that none of the tables names.
std::uint32_t UnnamedBits(std::uint32_t style, std::span<const StyleBit> bits);

// "0x0000ABCD".
std::wstring HexText(std::uint64_t value, int digits = 8);

}  // namespace orvane
