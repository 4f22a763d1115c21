#include "model/PropertyRows.h"

#include <algorithm>
#include <array>

#include "model/WindowLabel.h"

namespace orvane {

namespace {

constexpr std::array<const wchar_t*, 12> kShowCommands = {
    L"SW_HIDE",           L"SW_SHOWNORMAL", L"SW_SHOWMINIMIZED", L"SW_SHOWMAXIMIZED",
    L"SW_SHOWNOACTIVATE", L"SW_SHOW",       L"SW_MINIMIZE",      L"SW_SHOWMINNOACTIVE",
    L"SW_SHOWNA",         L"SW_RESTORE",    L"SW_SHOWDEFAULT",   L"SW_FORCEMINIMIZE"};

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

std::wstring HandleValue(WindowHandle window) {
  return HandleText(window) + L" (" + HexText(window & 0xFFFFFFFFu) + L")";
}

std::wstring RectText(const ScreenRect& r) {
  return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L") - (" + std::to_wstring(r.right) + L", " +
         std::to_wstring(r.bottom) + L"), " + std::to_wstring(r.right - r.left) + L" x " +
         std::to_wstring(r.bottom - r.top);
}

std::wstring YesNo(bool value) { return value ? L"yes" : L"no"; }

// The fact's text, or why it is missing.
template <typename T, typename Format>
std::wstring Text(const Fact<T>& fact, Format format) {
  if (!fact.value) return kUnavailablePrefix + (fact.unavailable.empty() ? std::wstring(L"unknown") : fact.unavailable);
  return format(*fact.value);
}

void AddBits(std::vector<PropertyRow>& rows, StyleKind kind, std::span<const StyleBit> bits, std::uint32_t style,
             std::uint32_t scopeStyle, bool readAtCreation) {
  for (const StyleBit& bit : bits) {
    if (!AppliesTo(bit, scopeStyle)) continue;
    PropertyRow row;
    row.name = L"  " + std::wstring(bit.name);
    row.on = IsSet(style, bit);
    row.value = row.on ? L"on" : L"off";
    row.bit = &bit;
    row.kind = kind;
    row.readAtCreation = readAtCreation;
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::vector<PropertyRow> MakePropertyRows(const WindowFactSheet& sheet) {
  std::vector<PropertyRow> rows;
  auto add = [&rows](std::wstring name, std::wstring value, WindowHandle link = 0) {
    PropertyRow row;
    row.name = std::move(name);
    row.value = std::move(value);
    row.link = link;
    rows.push_back(std::move(row));
  };
  add(L"Handle", HandleValue(sheet.window));
  if (!sheet.exists) {
    add(L"Window", L"unavailable: the window no longer exists");
    return rows;
  }
  auto number = [](auto v) { return std::to_wstring(v); };
  auto hex = [](auto v) { return HexText(static_cast<std::uint64_t>(v), sizeof(v) > 4 ? 16 : 8); };
  auto window = [](WindowHandle h) { return h == 0 ? std::wstring(L"none") : HandleValue(h); };
  auto linkRow = [&](const wchar_t* name, const Fact<WindowHandle>& fact) {
    add(name, Text(fact, window), fact.value.value_or(0));
  };
  add(L"Caption", Text(sheet.caption, [](const std::wstring& s) { return s; }));
  add(L"Class", Text(sheet.className, [](const std::wstring& s) { return s; }));
  add(L"Class atom",
      Text(sheet.classAtom, [](std::uint16_t a) { return std::to_wstring(a) + L" (" + HexText(a, 4) + L")"; }));
  add(L"Window id", Text(sheet.id, number));
  add(L"Instance", Text(sheet.instance, hex));
  linkRow(L"Parent", sheet.parent);
  linkRow(L"Owner", sheet.owner);
  linkRow(L"Top-level window", sheet.root);
  add(L"Window rectangle", Text(sheet.windowRect, RectText));
  add(L"Client rectangle", Text(sheet.clientRect, RectText));
  add(L"Normal rectangle", Text(sheet.normalRect, RectText));
  add(L"Show state", Text(sheet.showCommand, [](std::uint32_t c) {
        return c < kShowCommands.size() ? std::wstring(kShowCommands[c]) : std::to_wstring(c);
      }));
  add(L"DPI awareness", Text(sheet.dpiAwareness, [](const std::wstring& s) { return s; }));
  add(L"DPI", Text(sheet.dpi, number));
  add(L"Process id", Text(sheet.processId, number));
  add(L"Thread id", Text(sheet.threadId, number));
  add(L"Image path", Text(sheet.imagePath, [](const std::wstring& s) { return s; }));
  add(L"Bits", Text(sheet.bits, [](int b) { return std::to_wstring(b) + L"-bit"; }));
  add(L"Elevated", Text(sheet.elevated, YesNo));
  add(L"Responding",
      Text(sheet.responding, [](bool r) { return r ? std::wstring(L"yes") : std::wstring(L"no (hung)"); }));
  add(L"Window procedure", Text(sheet.windowProcedure, hex));
  add(L"Class icon", Text(sheet.classIcon, hex));
  add(L"Cloaked", Text(sheet.cloaked, YesNo));

  const std::wstring className = sheet.className.value.value_or(L"");
  const std::uint32_t style = sheet.style.value.value_or(0);
  add(L"Style",
      Text(sheet.style, [&](std::uint32_t s) { return HexText(s) + L" " + DecodeWindowStyle(s, className); }));
  if (sheet.style.value) {
    AddBits(rows, StyleKind::Style, WindowStyleBits(), style, style, false);
    if (const ControlStyles* control = ControlStylesFor(className)) {
      AddBits(rows, StyleKind::Style, control->bits, style, style, control->readAtCreation);
    }
  }
  add(L"Extended style",
      Text(sheet.exStyle, [](std::uint32_t s) { return HexText(s) + L" " + DecodeStyle(s, ExtendedStyleBits(), 0); }));
  if (sheet.exStyle.value) AddBits(rows, StyleKind::ExStyle, ExtendedStyleBits(), *sheet.exStyle.value, style, false);
  add(L"Class style",
      Text(sheet.classStyle, [](std::uint32_t s) { return HexText(s) + L" " + DecodeStyle(s, ClassStyleBits(), 0); }));

  if (!sheet.properties.value) {
    add(L"Properties", Text(sheet.properties, [](const auto&) { return std::wstring(); }));
  } else if (sheet.properties.value->empty()) {
    add(L"Properties", L"none");
  } else {
    for (const WindowProperty& property : *sheet.properties.value) {
      add(L"Property " + property.name, HexText(property.value, sizeof(std::uintptr_t) * 2));
    }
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
