#include "model/PropertyRows.h"

#include <algorithm>
#include <array>

#include "model/FactTable.h"

namespace orvane {

namespace {

constexpr std::uint32_t kVisibleStyle = 0x10000000;    // WS_VISIBLE
constexpr std::uint32_t kDisabledStyle = 0x08000000;   // WS_DISABLED
constexpr std::uint32_t kTopmostExStyle = 0x00000008;  // WS_EX_TOPMOST

// A bit of one table and the direction of its switch.
struct Switch {
  StyleKind kind;
  std::uint32_t mask;
  bool on;
};
// Each keeps the window but puts it out of the user's reach: as a child or a pop-up it
// moves into another parent or loses its frame and place; minimized it is drawn nowhere
// where no task bar shows it; layered it is not drawn until it is given attributes;
// transparent or never activated it takes no clicks or no keys; an MDI child it wants a
// frame that it does not have.
constexpr std::array<Switch, 11> kTakingAway = {{
    {StyleKind::Style, 0x80000000, true},      // WS_POPUP
    {StyleKind::Style, 0x80000000, false},     // WS_POPUP
    {StyleKind::Style, 0x40000000, true},      // WS_CHILD
    {StyleKind::Style, 0x40000000, false},     // WS_CHILD
    {StyleKind::Style, 0x20000000, true},      // WS_MINIMIZE
    {StyleKind::Style, kVisibleStyle, false},  // hidden
    {StyleKind::Style, kDisabledStyle, true},  // disabled
    {StyleKind::ExStyle, 0x00000020, true},    // WS_EX_TRANSPARENT
    {StyleKind::ExStyle, 0x00000040, true},    // WS_EX_MDICHILD
    {StyleKind::ExStyle, 0x00080000, true},    // WS_EX_LAYERED
    {StyleKind::ExStyle, 0x08000000, true},    // WS_EX_NOACTIVATE
}};

}  // namespace

std::vector<PropertyRow> MakePropertyRows(const WindowRecord& record) {
  std::vector<PropertyRow> rows;
  const std::span<const FactRow> facts = FactRows();
  facts.front().show(record, rows);  // the handle, which a window that has gone still has
  if (!record.exists) {
    PropertyRow gone;
    gone.name = L"Window";
    gone.value = L"unavailable: the window no longer exists";
    rows.push_back(std::move(gone));
    return rows;
  }
  for (const FactRow& fact : facts.subspan(1)) {
    if (fact.show) fact.show(record, rows);
  }
  return rows;
}

std::wstring RowsAsText(const std::vector<PropertyRow>& rows) {
  std::wstring text;
  for (const PropertyRow& row : rows) {
    text += row.name + L"\t" + row.value;
    if (!row.note.empty()) text += L" [" + row.note + L"]";
    text += L"\r\n";
  }
  return text;
}

StyleCall CallFor(StyleKind kind, const StyleBit& bit) {
  if (kind == StyleKind::Style && bit.mask == kVisibleStyle) return StyleCall::Show;
  if (kind == StyleKind::Style && bit.mask == kDisabledStyle) return StyleCall::Enable;
  if (kind == StyleKind::ExStyle && bit.mask == kTopmostExStyle) return StyleCall::Topmost;
  return StyleCall::WriteStyle;
}

bool TakesOwnWindowAway(StyleKind kind, const StyleBit& bit, bool on) {
  return std::any_of(kTakingAway.begin(), kTakingAway.end(),
                     [&](const Switch& s) { return s.kind == kind && s.mask == bit.mask && s.on == on; });
}

void NoteSwitches(std::vector<PropertyRow>& rows, const std::vector<StyleSwitch>& switches) {
  for (PropertyRow& row : rows) {
    if (row.bit == nullptr) continue;
    for (const StyleSwitch& made : switches) {
      if (made.kind != row.kind || made.bit != row.bit->name) continue;
      if (made.refused) {
        row.note = kNoteOwnWindow;
      } else if (!made.on && row.bit->value == 0) {
        row.note = kNoteZeroChoice;
      } else if (row.on != made.on) {
        row.note = made.answered ? kNoteNotTaken : kNoteNotAnswered;
      } else {
        row.note = row.readAtCreation ? kNoteCreationOnly : L"";
      }
    }
  }
}

}  // namespace orvane
