#pragma once
// The items of the message combo box: a message name, "=", and its number as the user
// would type it. The number sent is read from the text (the part after the last "=").
#include <array>
#include <optional>
#include <cstddef>
#include <string_view>

namespace orvane {

inline constexpr std::size_t kMessageItemCount = 364;
extern const std::array<std::wstring_view, kMessageItemCount> kMessageItems;

// The part of a message text after its last "="; a text without "=" is returned whole.
std::wstring_view MessageNumberText(std::wstring_view text);

// The item whose name (the part before its "=") is `name`, case ignored, as a command
// line names a message; none when no item has that name.
std::optional<std::wstring_view> MessageItemNamed(std::wstring_view name);

}  // namespace orvane
