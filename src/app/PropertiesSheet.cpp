#include "app/PropertiesSheet.h"

#include <algorithm>

#include "commands/StyleSwitch.h"

namespace orvane {

void PropertiesSheet::Show(WindowHandle window) {
  if (window != window_) {
    switches_.clear();
    textOf_ = 0;
  }
  window_ = window;
}

void PropertiesSheet::Read() {
  WindowRecord record = facts_.Read(window_);
  record.text = textOf_ == window_ ? text_ : Fact<std::wstring>::Refused(kTextReading);
  rows_ = MakePropertyRows(record);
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
    text += rows_[static_cast<std::size_t>(index)].value;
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
