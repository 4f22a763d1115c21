#include "tree/TreeRowMarks.h"

#include "model/WindowLabel.h"

namespace orvane {

StatusMark StatusMarks::Of(WindowHandle window, std::uint32_t nowMs) {
  if (window == 0) return StatusMark::None;
  const auto found = checked_.find(window);
  if (found != checked_.end() && nowMs - found->second.at < kFreshMs) return found->second.mark;
  const StatusMark mark = check_(window);
  if (checked_.size() > kRemembered) checked_.clear();
  checked_[window] = {mark, nowMs};
  return mark;
}

void StatusMarks::Painted(WindowHandle window, StatusMark mark) {
  if (window == 0) return;
  if (painted_.size() > kRemembered) painted_.clear();
  painted_[window] = mark;
}

bool StatusMarks::NeedsRepaint(WindowHandle window, std::uint32_t nowMs) {
  const auto painted = painted_.find(window);
  return painted != painted_.end() && painted->second != Of(window, nowMs);
}

RowLook LookOf(StatusMark mark, bool findHit, bool selected, bool treeFocused, bool pinned) {
  if (selected) {
    if (treeFocused) return {};
    return {RowText::HighlightText, RowBackground::Highlight};
  }
  RowLook look;
  if (pinned) look.background = RowBackground::Pinned;
  if (findHit) look.background = RowBackground::FindHit;
  if (mark == StatusMark::Hidden) look.text = RowText::GreyText;
  if (mark == StatusMark::NotResponding) look.text = RowText::NotResponding;
  return look;
}

WindowHandle WindowOfRow(WindowHandle tag, const std::wstring& label) {
  if (tag != 0) return tag;
  const std::wstring handleText = HandleTextOfLabel(label);
  if (handleText.empty() || handleText.find_first_not_of(L"0123456789") != std::wstring::npos) return 0;
  try {
    return HandleFromText(handleText);
  } catch (...) {
    return 0;
  }
}

}  // namespace orvane
