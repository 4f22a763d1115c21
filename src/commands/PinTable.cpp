#include "commands/PinTable.h"

#include <cwctype>

namespace orvane {

namespace {

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<std::wint_t>(a[i])) != std::towlower(static_cast<std::wint_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int ListIndexOf(const std::vector<std::wstring>& items, const std::wstring& text) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (EqualIgnoringCase(items[i], text)) return static_cast<int>(i);
  }
  return -1;
}

void PinTable::Add(std::wstring handleText, std::wstring caption) {
  handles_.push_back(std::move(handleText));
  captions_.push_back(std::move(caption));
}

void PinTable::RemoveAt(std::size_t i) {
  if (i >= handles_.size()) return;
  handles_.erase(handles_.begin() + static_cast<std::ptrdiff_t>(i));
  captions_.erase(captions_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace orvane
