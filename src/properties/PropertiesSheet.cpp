#include "properties/PropertiesSheet.h"

#include <algorithm>

#include "commands/LayeredRule.h"
#include "commands/StyleSwitch.h"

namespace orvane {

void PropertiesSheet::Show(WindowHandle window) {
  if (window != window_) {
    switches_.clear();
    textOf_ = 0;
  }
  window_ = window;
}

void AddControlledRows(std::vector<PropertyRow>& rows, const ControlledState& state) {
  PropertyRow pin;
  pin.name = L"Caption pin";
  pin.value = state.pinnedCaption ? L"\"" + *state.pinnedCaption + L"\", set again every 10 ms" : L"none";
  PropertyRow alpha;
  alpha.name = L"Alpha";
  if (!state.layered) {
    alpha.value = L"255 (not layered)";
  } else if (state.alpha) {
    alpha.value = std::to_wstring(*state.alpha) + L" of 255 (" + std::to_wstring((*state.alpha * 100 + 127) / 255) + L"%)";
  } else {
    alpha.value = std::wstring(kUnavailablePrefix) + L"layered, but its alpha cannot be read";
  }
  auto named = [&](const wchar_t* name) {
    return std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.name == name; });
  };
  auto at = named(L"Text");
  if (at == rows.end()) at = named(L"Caption");
  at = at == rows.end() ? rows.begin() : at + 1;
  rows.insert(at, {std::move(pin), std::move(alpha)});
}

void PropertiesSheet::Read() {
  WindowRecord record = facts_.Read(window_);
  record.text = textOf_ == window_ ? text_ : Fact<std::wstring>::Refused(kTextReading);
  rows_ = MakePropertyRows(record);
  if (record.exists) {
    ControlledState state;
    if (pinnedCaption) state.pinnedCaption = pinnedCaption(window_);
    state.layered = (record.exStyle.Get() & kLayeredExStyle) != 0;
    if (state.layered) state.alpha = windows_.LayeredAlpha(window_);
    AddControlledRows(rows_, state);
  }
  NoteSwitches(rows_, switches_);
}

bool PropertiesSheet::TextRead(WindowHandle window, Fact<std::wstring> text) {
  if (window == 0 || window != window_) return false;
  textOf_ = window;
  text_ = std::move(text);
  return true;
}

std::wstring PropertiesSheet::Title(const std::wstring& base) const {
  if (window_ == 0 || rows_.empty()) return base;
  return base + L" - " + rows_.front().value;
}

bool PropertiesSheet::SwitchBit(const StyleBit& bit, StyleKind kind, bool on) {
  if (window_ == 0) return false;
  if (windows_.BelongsToThisProcess(window_) && TakesOwnWindowAway(kind, bit, on)) {
    std::erase_if(switches_, [&](const StyleSwitch& s) { return s.kind == kind && s.bit == bit.name; });
    switches_.push_back({kind, bit.name, on, true, true});
    return false;  // the check box shows the bit the window still has
  }
  const VerbResult result = SwitchStyleBit(windows_, facts_, window_, kind, bit, on);
  std::erase_if(switches_, [&](const StyleSwitch& s) { return s.kind == kind && s.bit == bit.name; });
  switches_.push_back({kind, bit.name, on, result != VerbResult::NotAnswered});
  return true;
}

WindowHandle PropertiesSheet::LinkAt(int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return 0;
  return rows_[static_cast<std::size_t>(index)].link;
}

std::wstring PropertiesSheet::ValuesOf(const std::vector<int>& indexes) const {
  std::wstring text;
  int taken = 0;
  for (int index : indexes) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) continue;
    if (taken++ > 0) text += L"\r\n";
    const PropertyRow& row = rows_[static_cast<std::size_t>(index)];
    text += row.value;
    if (!row.note.empty()) text += L" [" + row.note + L"]";
  }
  return text;
}

void PropertiesSheet::StartFinding() {
  beforeFinding_ = window_;
  found_ = 0;
}

bool PropertiesSheet::FinderOver(WindowHandle found) {
  if (found == found_) return false;
  found_ = found;
  switches_.clear();
  textOf_ = 0;
  window_ = found;
  return true;
}

WindowHandle PropertiesSheet::EndFinding(bool pick) {
  if (pick && found_ != 0) return found_;
  switches_.clear();
  textOf_ = 0;
  window_ = beforeFinding_;
  return 0;
}

}  // namespace orvane
