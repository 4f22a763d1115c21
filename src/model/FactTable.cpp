#include "model/FactTable.h"

#include <algorithm>
#include <array>

#include "model/SnapshotJson.h"
#include "model/StyleBits.h"
#include "model/WindowLabel.h"

namespace orvane {

namespace {

using Json = nlohmann::ordered_json;
using namespace snapshot_json;

constexpr std::array<const wchar_t*, 12> kShowCommands = {
    L"SW_HIDE",           L"SW_SHOWNORMAL", L"SW_SHOWMINIMIZED", L"SW_SHOWMAXIMIZED",
    L"SW_SHOWNOACTIVATE", L"SW_SHOW",       L"SW_MINIMIZE",      L"SW_SHOWMINNOACTIVE",
    L"SW_SHOWNA",         L"SW_RESTORE",    L"SW_SHOWDEFAULT",   L"SW_FORCEMINIMIZE"};

std::wstring HandleValue(WindowHandle window) {
  return HandleText(window) + L" (" + HexText(window & 0xFFFFFFFFu) + L")";
}

std::wstring RectText(const ScreenRect& r) {
  return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L") - (" + std::to_wstring(r.right) + L", " +
         std::to_wstring(r.bottom) + L"), " + std::to_wstring(r.right - r.left) + L" x " +
         std::to_wstring(r.bottom - r.top);
}

std::wstring Same(const std::wstring& s) { return s; }
std::wstring YesNo(bool value) { return value ? L"yes" : L"no"; }
auto Number = [](auto v) { return std::to_wstring(v); };
std::wstring WindowText(WindowHandle h) { return h == 0 ? std::wstring(L"none") : HandleValue(h); }

// A pointer-sized value at the width of the window's program, 16 digits for a 64-bit one and
// 8 for a 32-bit one, so that either build of Orvane writes the same; never fewer digits
// than the value has.
std::wstring PointerText(const WindowRecord& r, std::uint64_t value) {
  const bool narrow = r.bits.value ? *r.bits.value == 32 : true;
  return HexText(value, narrow && value <= 0xFFFFFFFFu ? 8 : 16);
}


// The fact's text, or why it is missing.
template <typename T, typename Format>
std::wstring Text(const Fact<T>& fact, Format format) {
  if (!fact.value) return kUnavailablePrefix + (fact.unavailable.empty() ? std::wstring(L"unknown") : fact.unavailable);
  return format(*fact.value);
}

void Add(std::vector<PropertyRow>& rows, std::wstring_view name, std::wstring value, WindowHandle link = 0) {
  PropertyRow row;
  row.name = name;
  row.value = std::move(value);
  row.link = link;
  rows.push_back(std::move(row));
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

// A fact's value in a snapshot, and read back from one.
Json SaveValue(const std::wstring& v) { return ToUtf8(v); }
Json SaveValue(const ScreenRect& r) {
  return Json{{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}
template <typename T>
Json SaveValue(const T& v) {
  return v;
}
bool LoadValue(const Json& o, std::string_view key, const std::string& where, std::wstring& out) {
  return ReadText(o, key, where, out);
}
bool LoadValue(const Json& o, std::string_view key, const std::string& where, ScreenRect& out) {
  return ReadRect(o, key, where, out);
}
bool LoadValue(const Json& o, std::string_view key, const std::string& where, bool& out) {
  return ReadFlag(o, key, where, out);
}
template <typename T>
bool LoadValue(const Json& o, std::string_view key, const std::string& where, T& out) {
  return ReadInteger(o, key, where, out);
}

// A fact shown in Properties as one row.
template <typename T, typename Format>
FactRow Shown(std::wstring_view label, Fact<T> WindowRecord::*member, Format format) {
  FactRow row;
  row.label = label;
  row.show = [label, member, format](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    Add(rows, label, Text(r.*member, format));
  };
  return row;
}

// A fact the system always gives, shown as one row.
template <typename T, typename Format>
FactRow Shown(std::wstring_view label, T WindowRecord::*member, Format format) {
  FactRow row;
  row.label = label;
  row.show = [label, member, format](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    Add(rows, label, format(r.*member));
  };
  return row;
}

// A pointer-sized fact, shown at its program's width.
FactRow PointerRow(std::wstring_view label, Fact<std::uintptr_t> WindowRecord::*member) {
  FactRow row;
  row.label = label;
  row.show = [label, member](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    Add(rows, label, Text(r.*member, [&r](std::uintptr_t v) { return PointerText(r, v); }));
  };
  return row;
}

// A fact kept in snapshots as the member `key`, at `place` among a window's members.
template <typename T>
FactRow Kept(FactRow row, Fact<T> WindowRecord::*member, std::string_view key, int place) {
  row.key = key;
  row.filePlace = place;
  row.save = [member](const WindowRecord& r) { return SaveValue((r.*member).Get()); };
  row.load = [member, key](const Json& object, WindowRecord& r, const std::string& where) {
    T value{};
    if (LoadValue(object, key, where, value)) r.*member = Fact<T>::Of(std::move(value));
  };
  return row;
}

template <typename T>
FactRow Kept(FactRow row, T WindowRecord::*member, std::string_view key, int place) {
  row.key = key;
  row.filePlace = place;
  row.save = [member](const WindowRecord& r) { return SaveValue(r.*member); };
  row.load = [member, key](const Json& object, WindowRecord& r, const std::string& where) {
    LoadValue(object, key, where, r.*member);
  };
  return row;
}

// A row that names another window: activating it selects that window.
FactRow Linked(std::wstring_view label, WindowHandle WindowRecord::*member) {
  FactRow row;
  row.label = label;
  row.show = [label, member](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    Add(rows, label, WindowText(r.*member), r.*member);
  };
  return row;
}

FactRow Linked(std::wstring_view label, Fact<WindowHandle> WindowRecord::*member) {
  FactRow row;
  row.label = label;
  row.show = [label, member](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    Add(rows, label, Text(r.*member, WindowText), (r.*member).Get());
  };
  return row;
}

FactRow HandleRow() {
  FactRow row;
  row.label = L"Handle";
  row.key = "handle";
  row.show = [](const WindowRecord& r, std::vector<PropertyRow>& rows) { Add(rows, L"Handle", HandleValue(r.handle)); };
  // The low 32 bits, as labels show it.
  row.save = [](const WindowRecord& r) { return Json(static_cast<std::uint32_t>(r.handle)); };
  row.load = [](const Json& object, WindowRecord& r, const std::string& where) {
    std::uint32_t handle = 0;
    ReadInteger(object, "handle", where, handle, true);
    r.handle = handle;
  };
  return row;
}

// A control's text on one line, nothing hidden: line breaks, tabs and other control
// characters as escapes, and so the backslash itself.
std::wstring VisibleText(const std::wstring& text) {
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t ch : text) {
    switch (ch) {
      case L'\\': shown += L"\\\\"; break;
      case L'\r': shown += L"\\r"; break;
      case L'\n': shown += L"\\n"; break;
      case L'\t': shown += L"\\t"; break;
      default:
        if (ch < 0x20 || ch == 0x7F) {
          shown += L"\\x" + HexText(static_cast<std::uint64_t>(ch), 2).substr(2);
        } else {
          shown += ch;
        }
    }
  }
  return shown;
}

// Kept in a snapshot where it says more than the caption: mostly it is the caption, and a
// text that could not be read is no empty text.
FactRow TextRow() {
  FactRow row;
  row.label = L"Text";
  row.key = "text";
  row.filePlace = 1;  // after the caption
  row.show = [](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    if (!r.text.value && r.text.unavailable == kTextReading) {
      Add(rows, L"Text", kTextReading);
    } else {
      Add(rows, L"Text", Text(r.text, VisibleText));
    }
  };
  row.save = [](const WindowRecord& r) {
    return r.text.value && *r.text.value != r.caption ? Json(ToUtf8(*r.text.value)) : Json();
  };
  row.load = [](const Json& object, WindowRecord& r, const std::string& where) {
    std::wstring text;
    if (ReadText(object, "text", where, text)) r.text = Fact<std::wstring>::Of(std::move(text));
  };
  return row;
}

FactRow RespondingRow() {
  FactRow row = Shown(L"Responding", &WindowRecord::responding,
                      [](bool r) { return r ? std::wstring(L"yes") : std::wstring(L"no (hung)"); });
  row.key = "status";
  row.filePlace = 13;
  row.save = [](const WindowRecord& r) {
    return Json(!r.responding.value ? "unknown" : *r.responding.value ? "responding" : "not responding");
  };
  // Any other text is a status this program does not know.
  row.load = [](const Json& object, WindowRecord& r, const std::string& where) {
    std::wstring status;
    if (!ReadText(object, "status", where, status)) return;
    if (status == L"responding") r.responding = Fact<bool>::Of(true);
    if (status == L"not responding") r.responding = Fact<bool>::Of(false);
  };
  return row;
}

FactRow StyleRow() {
  FactRow row;
  row.label = L"Style";
  row.show = [](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    const std::wstring& className = r.className.Get();
    Add(rows, L"Style",
        Text(r.style, [&](std::uint32_t s) { return HexText(s) + L" " + DecodeWindowStyle(s, className); }));
    if (!r.style.value) return;
    const std::uint32_t style = *r.style.value;
    AddBits(rows, StyleKind::Style, WindowStyleBits(), style, style, false);
    if (const ControlStyles* control = ControlStylesFor(className)) {
      AddBits(rows, StyleKind::Style, control->bits, style, style, control->readAtCreation);
    }
  };
  return row;
}

FactRow ExStyleRow() {
  FactRow row;
  row.label = L"Extended style";
  row.show = [](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    Add(rows, L"Extended style",
        Text(r.exStyle, [](std::uint32_t s) { return HexText(s) + L" " + DecodeStyle(s, ExtendedStyleBits(), 0); }));
    if (r.exStyle.value) AddBits(rows, StyleKind::ExStyle, ExtendedStyleBits(), *r.exStyle.value, r.style.Get(), false);
  };
  return row;
}

FactRow PropertiesRow() {
  FactRow row;
  row.label = L"Properties";
  row.show = [](const WindowRecord& r, std::vector<PropertyRow>& rows) {
    if (!r.properties.value) {
      Add(rows, L"Properties", Text(r.properties, [](const auto&) { return std::wstring(); }));
    } else if (r.properties.value->empty()) {
      Add(rows, L"Properties", L"none");
    } else {
      for (const WindowProperty& property : *r.properties.value) {
        Add(rows, L"Property " + property.name,
            property.whole ? PointerText(r, property.value) : std::wstring(kUnavailablePrefix) + kCutValueReason);
      }
    }
  };
  return row;
}

// A fact kept in snapshots only.
template <typename T>
FactRow FileOnly(Fact<T> WindowRecord::*member, std::string_view key, int place) {
  return Kept(FactRow{}, member, key, place);
}

std::vector<FactRow> MakeRows() {
  using R = WindowRecord;
  return {
      HandleRow(),
      Kept(Shown(L"Caption", &R::caption, Same), &R::caption, "caption", 1),
      TextRow(),
      Kept(Shown(L"Class", &R::className, Same), &R::className, "class", 2),
      Shown(L"Class atom", &R::classAtom,
            [](std::uint16_t a) { return std::to_wstring(a) + L" (" + HexText(a, 4) + L")"; }),
      Kept(Shown(L"Window id", &R::id, Number), &R::id, "id", 3),
      PointerRow(L"Instance", &R::instance),
      Linked(L"Parent", &R::parent),
      Linked(L"Owner", &R::owner),
      Linked(L"Top-level window", &R::root),
      Kept(Shown(L"Window rectangle", &R::windowRect, RectText), &R::windowRect, "windowRect", 6),
      Kept(Shown(L"Client rectangle", &R::clientRect, RectText), &R::clientRect, "clientRect", 7),
      Shown(L"Normal rectangle", &R::normalRect, RectText),
      Shown(L"Show state", &R::showCommand,
            [](std::uint32_t c) {
              return c < kShowCommands.size() ? std::wstring(kShowCommands[c]) : std::to_wstring(c);
            }),
      Shown(L"DPI awareness", &R::dpiAwareness, Same),
      Shown(L"DPI", &R::dpi, Number),
      Kept(Shown(L"Process id", &R::processId, Number), &R::processId, "processId", 8),
      Kept(Shown(L"Thread id", &R::threadId, Number), &R::threadId, "threadId", 10),
      Kept(Shown(L"Image path", &R::imagePath, Same), &R::imagePath, "image", 9),
      Shown(L"Bits", &R::bits, [](int b) { return std::to_wstring(b) + L"-bit"; }),
      Shown(L"Elevated", &R::elevated, YesNo),
      RespondingRow(),
      PointerRow(L"Window procedure", &R::windowProcedure),
      PointerRow(L"Class icon", &R::classIcon),
      Shown(L"Cloaked", &R::cloaked, YesNo),
      Kept(StyleRow(), &R::style, "style", 4),
      Kept(ExStyleRow(), &R::exStyle, "exStyle", 5),
      Shown(L"Class style", &R::classStyle,
            [](std::uint32_t s) { return HexText(s) + L" " + DecodeStyle(s, ClassStyleBits(), 0); }),
      PropertiesRow(),
      FileOnly(&R::visible, "visible", 11),
      FileOnly(&R::enabled, "enabled", 12),
  };
}

}  // namespace

std::span<const FactRow> FactRows() {
  static const std::vector<FactRow> rows = MakeRows();
  return rows;
}

const std::vector<const FactRow*>& SnapshotRows() {
  static const std::vector<const FactRow*> kept = [] {
    std::vector<const FactRow*> list;
    for (const FactRow& row : FactRows()) {
      if (!row.key.empty()) list.push_back(&row);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const FactRow* a, const FactRow* b) { return a->filePlace < b->filePlace; });
    return list;
  }();
  return kept;
}

}  // namespace orvane
