#include "model/StyleBits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cwctype>

namespace orvane {

namespace {

constexpr StyleBit Bit(std::wstring_view name, std::uint32_t value) { return {name, value, value}; }
constexpr StyleBit Choice(std::wstring_view name, std::uint32_t value, std::uint32_t field) {
  return {name, value, field};
}

// Combinations come before their parts, so that a decoded style names the combination.
constexpr StyleBit kWindowStyles[] = {
    Bit(L"WS_POPUP", 0x80000000),
    Bit(L"WS_CHILD", 0x40000000),
    Bit(L"WS_MINIMIZE", 0x20000000),
    Bit(L"WS_VISIBLE", 0x10000000),
    Bit(L"WS_DISABLED", 0x08000000),
    Bit(L"WS_CLIPSIBLINGS", 0x04000000),
    Bit(L"WS_CLIPCHILDREN", 0x02000000),
    Bit(L"WS_MAXIMIZE", 0x01000000),
    Bit(L"WS_CAPTION", 0x00C00000),
    Bit(L"WS_BORDER", 0x00800000),
    Bit(L"WS_DLGFRAME", 0x00400000),
    Bit(L"WS_VSCROLL", 0x00200000),
    Bit(L"WS_HSCROLL", 0x00100000),
    Bit(L"WS_SYSMENU", 0x00080000),
    Bit(L"WS_THICKFRAME", 0x00040000),
    {L"WS_GROUP", 0x00020000, 0x00020000, StyleScope::Child},
    {L"WS_TABSTOP", 0x00010000, 0x00010000, StyleScope::Child},
    {L"WS_MINIMIZEBOX", 0x00020000, 0x00020000, StyleScope::NotChild},
    {L"WS_MAXIMIZEBOX", 0x00010000, 0x00010000, StyleScope::NotChild},
};

constexpr StyleBit kExtendedStyles[] = {
    Bit(L"WS_EX_DLGMODALFRAME", 0x00000001),
    Bit(L"WS_EX_NOPARENTNOTIFY", 0x00000004),
    Bit(L"WS_EX_TOPMOST", 0x00000008),
    Bit(L"WS_EX_ACCEPTFILES", 0x00000010),
    Bit(L"WS_EX_TRANSPARENT", 0x00000020),
    Bit(L"WS_EX_MDICHILD", 0x00000040),
    Bit(L"WS_EX_TOOLWINDOW", 0x00000080),
    Bit(L"WS_EX_WINDOWEDGE", 0x00000100),
    Bit(L"WS_EX_CLIENTEDGE", 0x00000200),
    Bit(L"WS_EX_CONTEXTHELP", 0x00000400),
    Bit(L"WS_EX_RIGHT", 0x00001000),
    Bit(L"WS_EX_RTLREADING", 0x00002000),
    Bit(L"WS_EX_LEFTSCROLLBAR", 0x00004000),
    Bit(L"WS_EX_CONTROLPARENT", 0x00010000),
    Bit(L"WS_EX_STATICEDGE", 0x00020000),
    Bit(L"WS_EX_APPWINDOW", 0x00040000),
    Bit(L"WS_EX_LAYERED", 0x00080000),
    Bit(L"WS_EX_NOINHERITLAYOUT", 0x00100000),
    Bit(L"WS_EX_NOREDIRECTIONBITMAP", 0x00200000),
    Bit(L"WS_EX_LAYOUTRTL", 0x00400000),
    Bit(L"WS_EX_COMPOSITED", 0x02000000),
    Bit(L"WS_EX_NOACTIVATE", 0x08000000),
};

constexpr StyleBit kClassStyles[] = {
    Bit(L"CS_VREDRAW", 0x0001),         Bit(L"CS_HREDRAW", 0x0002),     Bit(L"CS_DBLCLKS", 0x0008),
    Bit(L"CS_OWNDC", 0x0020),           Bit(L"CS_CLASSDC", 0x0040),     Bit(L"CS_PARENTDC", 0x0080),
    Bit(L"CS_NOCLOSE", 0x0200),         Bit(L"CS_SAVEBITS", 0x0800),    Bit(L"CS_BYTEALIGNCLIENT", 0x1000),
    Bit(L"CS_BYTEALIGNWINDOW", 0x2000), Bit(L"CS_GLOBALCLASS", 0x4000), Bit(L"CS_IME", 0x00010000),
    Bit(L"CS_DROPSHADOW", 0x00020000),
};

constexpr StyleBit kButton[] = {
    Choice(L"BS_PUSHBUTTON", 0x0, 0xF),
    Choice(L"BS_DEFPUSHBUTTON", 0x1, 0xF),
    Choice(L"BS_CHECKBOX", 0x2, 0xF),
    Choice(L"BS_AUTOCHECKBOX", 0x3, 0xF),
    Choice(L"BS_RADIOBUTTON", 0x4, 0xF),
    Choice(L"BS_3STATE", 0x5, 0xF),
    Choice(L"BS_AUTO3STATE", 0x6, 0xF),
    Choice(L"BS_GROUPBOX", 0x7, 0xF),
    Choice(L"BS_USERBUTTON", 0x8, 0xF),
    Choice(L"BS_AUTORADIOBUTTON", 0x9, 0xF),
    Choice(L"BS_PUSHBOX", 0xA, 0xF),
    Choice(L"BS_OWNERDRAW", 0xB, 0xF),
    Choice(L"BS_SPLITBUTTON", 0xC, 0xF),
    Choice(L"BS_DEFSPLITBUTTON", 0xD, 0xF),
    Choice(L"BS_COMMANDLINK", 0xE, 0xF),
    Choice(L"BS_DEFCOMMANDLINK", 0xF, 0xF),
    Bit(L"BS_LEFTTEXT", 0x20),
    Bit(L"BS_ICON", 0x40),
    Bit(L"BS_BITMAP", 0x80),
    Choice(L"BS_CENTER", 0x300, 0x300),
    Choice(L"BS_LEFT", 0x100, 0x300),
    Choice(L"BS_RIGHT", 0x200, 0x300),
    Choice(L"BS_VCENTER", 0xC00, 0xC00),
    Choice(L"BS_TOP", 0x400, 0xC00),
    Choice(L"BS_BOTTOM", 0x800, 0xC00),
    Bit(L"BS_PUSHLIKE", 0x1000),
    Bit(L"BS_MULTILINE", 0x2000),
    Bit(L"BS_NOTIFY", 0x4000),
    Bit(L"BS_FLAT", 0x8000),
};

constexpr StyleBit kEdit[] = {
    Choice(L"ES_LEFT", 0x0, 0x3),  Choice(L"ES_CENTER", 0x1, 0x3), Choice(L"ES_RIGHT", 0x2, 0x3),
    Bit(L"ES_MULTILINE", 0x4),     Bit(L"ES_UPPERCASE", 0x8),      Bit(L"ES_LOWERCASE", 0x10),
    Bit(L"ES_PASSWORD", 0x20),     Bit(L"ES_AUTOVSCROLL", 0x40),   Bit(L"ES_AUTOHSCROLL", 0x80),
    Bit(L"ES_NOHIDESEL", 0x100),   Bit(L"ES_OEMCONVERT", 0x400),   Bit(L"ES_READONLY", 0x800),
    Bit(L"ES_WANTRETURN", 0x1000), Bit(L"ES_NUMBER", 0x2000),
};

constexpr StyleBit kStatic[] = {
    Choice(L"SS_LEFT", 0x0, 0x1F),
    Choice(L"SS_CENTER", 0x1, 0x1F),
    Choice(L"SS_RIGHT", 0x2, 0x1F),
    Choice(L"SS_ICON", 0x3, 0x1F),
    Choice(L"SS_BLACKRECT", 0x4, 0x1F),
    Choice(L"SS_GRAYRECT", 0x5, 0x1F),
    Choice(L"SS_WHITERECT", 0x6, 0x1F),
    Choice(L"SS_BLACKFRAME", 0x7, 0x1F),
    Choice(L"SS_GRAYFRAME", 0x8, 0x1F),
    Choice(L"SS_WHITEFRAME", 0x9, 0x1F),
    Choice(L"SS_USERITEM", 0xA, 0x1F),
    Choice(L"SS_SIMPLE", 0xB, 0x1F),
    Choice(L"SS_LEFTNOWORDWRAP", 0xC, 0x1F),
    Choice(L"SS_OWNERDRAW", 0xD, 0x1F),
    Choice(L"SS_BITMAP", 0xE, 0x1F),
    Choice(L"SS_ENHMETAFILE", 0xF, 0x1F),
    Choice(L"SS_ETCHEDHORZ", 0x10, 0x1F),
    Choice(L"SS_ETCHEDVERT", 0x11, 0x1F),
    Choice(L"SS_ETCHEDFRAME", 0x12, 0x1F),
    Bit(L"SS_REALSIZECONTROL", 0x40),
    Bit(L"SS_NOPREFIX", 0x80),
    Bit(L"SS_NOTIFY", 0x100),
    Bit(L"SS_CENTERIMAGE", 0x200),
    Bit(L"SS_RIGHTJUST", 0x400),
    Bit(L"SS_REALSIZEIMAGE", 0x800),
    Bit(L"SS_SUNKEN", 0x1000),
    Bit(L"SS_EDITCONTROL", 0x2000),
    Choice(L"SS_WORDELLIPSIS", 0xC000, 0xC000),
    Choice(L"SS_ENDELLIPSIS", 0x4000, 0xC000),
    Choice(L"SS_PATHELLIPSIS", 0x8000, 0xC000),
};

constexpr StyleBit kListBox[] = {
    Bit(L"LBS_NOTIFY", 0x1),
    Bit(L"LBS_SORT", 0x2),
    Bit(L"LBS_NOREDRAW", 0x4),
    Bit(L"LBS_MULTIPLESEL", 0x8),
    Bit(L"LBS_OWNERDRAWFIXED", 0x10),
    Bit(L"LBS_OWNERDRAWVARIABLE", 0x20),
    Bit(L"LBS_HASSTRINGS", 0x40),
    Bit(L"LBS_USETABSTOPS", 0x80),
    Bit(L"LBS_NOINTEGRALHEIGHT", 0x100),
    Bit(L"LBS_MULTICOLUMN", 0x200),
    Bit(L"LBS_WANTKEYBOARDINPUT", 0x400),
    Bit(L"LBS_EXTENDEDSEL", 0x800),
    Bit(L"LBS_DISABLENOSCROLL", 0x1000),
    Bit(L"LBS_NODATA", 0x2000),
    Bit(L"LBS_NOSEL", 0x4000),
    Bit(L"LBS_COMBOBOX", 0x8000),
};

constexpr StyleBit kComboBox[] = {
    Choice(L"CBS_SIMPLE", 0x1, 0x3),       Choice(L"CBS_DROPDOWN", 0x2, 0x3),
    Choice(L"CBS_DROPDOWNLIST", 0x3, 0x3), Bit(L"CBS_OWNERDRAWFIXED", 0x10),
    Bit(L"CBS_OWNERDRAWVARIABLE", 0x20),   Bit(L"CBS_AUTOHSCROLL", 0x40),
    Bit(L"CBS_OEMCONVERT", 0x80),          Bit(L"CBS_SORT", 0x100),
    Bit(L"CBS_HASSTRINGS", 0x200),         Bit(L"CBS_NOINTEGRALHEIGHT", 0x400),
    Bit(L"CBS_DISABLENOSCROLL", 0x800),    Bit(L"CBS_UPPERCASE", 0x2000),
    Bit(L"CBS_LOWERCASE", 0x4000),
};

constexpr StyleBit kScrollBar[] = {
    Bit(L"SBS_VERT", 0x1),    Bit(L"SBS_TOPALIGN", 0x2),  Bit(L"SBS_BOTTOMALIGN", 0x4),
    Bit(L"SBS_SIZEBOX", 0x8), Bit(L"SBS_SIZEGRIP", 0x10),
};

constexpr StyleBit kTreeView[] = {
    Bit(L"TVS_HASBUTTONS", 0x1),       Bit(L"TVS_HASLINES", 0x2),         Bit(L"TVS_LINESATROOT", 0x4),
    Bit(L"TVS_EDITLABELS", 0x8),       Bit(L"TVS_DISABLEDRAGDROP", 0x10), Bit(L"TVS_SHOWSELALWAYS", 0x20),
    Bit(L"TVS_RTLREADING", 0x40),      Bit(L"TVS_NOTOOLTIPS", 0x80),      Bit(L"TVS_CHECKBOXES", 0x100),
    Bit(L"TVS_TRACKSELECT", 0x200),    Bit(L"TVS_SINGLEEXPAND", 0x400),   Bit(L"TVS_INFOTIP", 0x800),
    Bit(L"TVS_FULLROWSELECT", 0x1000), Bit(L"TVS_NOSCROLL", 0x2000),      Bit(L"TVS_NONEVENHEIGHT", 0x4000),
    Bit(L"TVS_NOHSCROLL", 0x8000),
};

constexpr StyleBit kListView[] = {
    Choice(L"LVS_ICON", 0x0, 0x3),     Choice(L"LVS_REPORT", 0x1, 0x3),    Choice(L"LVS_SMALLICON", 0x2, 0x3),
    Choice(L"LVS_LIST", 0x3, 0x3),     Bit(L"LVS_SINGLESEL", 0x4),         Bit(L"LVS_SHOWSELALWAYS", 0x8),
    Bit(L"LVS_SORTASCENDING", 0x10),   Bit(L"LVS_SORTDESCENDING", 0x20),   Bit(L"LVS_SHAREIMAGELISTS", 0x40),
    Bit(L"LVS_NOLABELWRAP", 0x80),     Bit(L"LVS_AUTOARRANGE", 0x100),     Bit(L"LVS_EDITLABELS", 0x200),
    Bit(L"LVS_OWNERDRAWFIXED", 0x400), Bit(L"LVS_ALIGNLEFT", 0x800),       Bit(L"LVS_OWNERDATA", 0x1000),
    Bit(L"LVS_NOSCROLL", 0x2000),      Bit(L"LVS_NOCOLUMNHEADER", 0x4000), Bit(L"LVS_NOSORTHEADER", 0x8000),
};

constexpr StyleBit kTab[] = {
    Bit(L"TCS_SCROLLOPPOSITE", 0x1),
    Bit(L"TCS_BOTTOM", 0x2),
    Bit(L"TCS_MULTISELECT", 0x4),
    Bit(L"TCS_FLATBUTTONS", 0x8),
    Bit(L"TCS_FORCEICONLEFT", 0x10),
    Bit(L"TCS_FORCELABELLEFT", 0x20),
    Bit(L"TCS_HOTTRACK", 0x40),
    Bit(L"TCS_VERTICAL", 0x80),
    Bit(L"TCS_BUTTONS", 0x100),
    Bit(L"TCS_MULTILINE", 0x200),
    Bit(L"TCS_FIXEDWIDTH", 0x400),
    Bit(L"TCS_RAGGEDRIGHT", 0x800),
    Bit(L"TCS_FOCUSONBUTTONDOWN", 0x1000),
    Bit(L"TCS_OWNERDRAWFIXED", 0x2000),
    Bit(L"TCS_TOOLTIPS", 0x4000),
    Bit(L"TCS_FOCUSNEVER", 0x8000),
};

constexpr StyleBit kTrackBar[] = {
    Bit(L"TBS_AUTOTICKS", 0x1),
    Bit(L"TBS_VERT", 0x2),
    Bit(L"TBS_TOP", 0x4),
    Bit(L"TBS_BOTH", 0x8),
    Bit(L"TBS_NOTICKS", 0x10),
    Bit(L"TBS_ENABLESELRANGE", 0x20),
    Bit(L"TBS_FIXEDLENGTH", 0x40),
    Bit(L"TBS_NOTHUMB", 0x80),
    Bit(L"TBS_TOOLTIPS", 0x100),
    Bit(L"TBS_REVERSED", 0x200),
    Bit(L"TBS_DOWNISLEFT", 0x400),
    Bit(L"TBS_NOTIFYBEFOREMOVE", 0x800),
    Bit(L"TBS_TRANSPARENTBKGND", 0x1000),
};

constexpr StyleBit kProgress[] = {
    Bit(L"PBS_SMOOTH", 0x1),
    Bit(L"PBS_VERTICAL", 0x4),
    Bit(L"PBS_MARQUEE", 0x8),
    Bit(L"PBS_SMOOTHREVERSE", 0x10),
};

// The placement bits that the bars share.
#define ORVANE_CCS_BITS                                                                            \
  Choice(L"CCS_TOP", 0x1, 0x3), Choice(L"CCS_NOMOVEY", 0x2, 0x3), Choice(L"CCS_BOTTOM", 0x3, 0x3), \
      Bit(L"CCS_NORESIZE", 0x4), Bit(L"CCS_NOPARENTALIGN", 0x8), Bit(L"CCS_ADJUSTABLE", 0x20),     \
      Bit(L"CCS_NODIVIDER", 0x40), Bit(L"CCS_VERT", 0x80)

constexpr StyleBit kStatusBar[] = {
    ORVANE_CCS_BITS,
    Bit(L"SBARS_SIZEGRIP", 0x100),
    Bit(L"SBARS_TOOLTIPS", 0x800),
};

constexpr StyleBit kToolbar[] = {
    ORVANE_CCS_BITS,
    Bit(L"TBSTYLE_TOOLTIPS", 0x100),
    Bit(L"TBSTYLE_WRAPABLE", 0x200),
    Bit(L"TBSTYLE_ALTDRAG", 0x400),
    Bit(L"TBSTYLE_FLAT", 0x800),
    Bit(L"TBSTYLE_LIST", 0x1000),
    Bit(L"TBSTYLE_CUSTOMERASE", 0x2000),
    Bit(L"TBSTYLE_REGISTERDROP", 0x4000),
    Bit(L"TBSTYLE_TRANSPARENT", 0x8000),
};

constexpr StyleBit kRebar[] = {
    ORVANE_CCS_BITS,
    Bit(L"RBS_TOOLTIPS", 0x100),
    Bit(L"RBS_VARHEIGHT", 0x200),
    Bit(L"RBS_BANDBORDERS", 0x400),
    Bit(L"RBS_FIXEDORDER", 0x800),
    Bit(L"RBS_REGISTERDROP", 0x1000),
    Bit(L"RBS_AUTOSIZE", 0x2000),
    Bit(L"RBS_VERTICALGRIPPER", 0x4000),
    Bit(L"RBS_DBLCLKTOGGLE", 0x8000),
};
#undef ORVANE_CCS_BITS

constexpr StyleBit kUpDown[] = {
    Bit(L"UDS_WRAP", 0x1),      Bit(L"UDS_SETBUDDYINT", 0x2),  Bit(L"UDS_ALIGNRIGHT", 0x4),
    Bit(L"UDS_ALIGNLEFT", 0x8), Bit(L"UDS_AUTOBUDDY", 0x10),   Bit(L"UDS_ARROWKEYS", 0x20),
    Bit(L"UDS_HORZ", 0x40),     Bit(L"UDS_NOTHOUSANDS", 0x80), Bit(L"UDS_HOTTRACK", 0x100),
};

// The user32 controls and the simple common controls take most of their style at creation;
// the tree view, list view, tab and bars redraw by what they find on WM_STYLECHANGED.
const ControlStyles kControls[] = {
    {L"Button", kButton, true},
    {L"Edit", kEdit, true},
    {L"Static", kStatic, true},
    {L"ListBox", kListBox, true},
    {L"ComboLBox", kListBox, true},
    {L"ComboBox", kComboBox, true},
    {L"ScrollBar", kScrollBar, true},
    {L"SysTreeView32", kTreeView, false},
    {L"SysListView32", kListView, false},
    {L"SysTabControl32", kTab, false},
    {L"msctls_trackbar32", kTrackBar, true},
    {L"msctls_progress32", kProgress, true},
    {L"msctls_statusbar32", kStatusBar, false},
    {L"ToolbarWindow32", kToolbar, false},
    {L"ReBarWindow32", kRebar, false},
    {L"msctls_updown32", kUpDown, true},
};

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

}  // namespace

std::span<const StyleBit> WindowStyleBits() { return kWindowStyles; }
std::span<const StyleBit> ExtendedStyleBits() { return kExtendedStyles; }
std::span<const StyleBit> ClassStyleBits() { return kClassStyles; }
std::span<const ControlStyles> AllControlStyles() { return kControls; }

const ControlStyles* ControlStylesFor(std::wstring_view className) {
  for (const ControlStyles& control : kControls) {
    if (SameNameIgnoringCase(control.className, className)) return &control;
  }
  return nullptr;
}

bool IsSet(std::uint32_t style, const StyleBit& bit) { return (style & bit.mask) == bit.value; }

bool AppliesTo(const StyleBit& bit, std::uint32_t style) {
  const bool child = (style & kChildStyle) != 0;
  switch (bit.scope) {
    case StyleScope::Child: return child;
    case StyleScope::NotChild: return !child;
    case StyleScope::Any: break;
  }
  return true;
}

std::uint32_t WithBit(std::uint32_t style, const StyleBit& bit, bool on) {
  if (on) return (style & ~bit.mask) | bit.value;
  if (bit.value == 0) return style;
  return style & ~bit.mask;
}

std::uint32_t UnnamedBits(std::uint32_t style, std::span<const StyleBit> bits) {
  std::uint32_t named = 0;
  for (const StyleBit& bit : bits)
    named |= bit.mask;
  return style & ~named;
}

std::wstring HexText(std::uint64_t value, int digits) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    text += kDigits[(value >> shift) & 0xF];
  return L"0x" + text;
}

std::wstring DecodeStyle(std::uint32_t style, std::span<const StyleBit> bits, std::uint32_t scopeStyle) {
  std::wstring text;
  auto add = [&text](std::wstring_view part) {
    if (!text.empty()) text += L" | ";
    text += part;
  };
  std::uint32_t covered = 0;  // bits (and fields) already named
  for (const StyleBit& bit : bits) {
    if (!AppliesTo(bit, scopeStyle) || !IsSet(style, bit) || (bit.mask & ~covered) == 0) continue;
    add(bit.name);
    covered |= bit.mask;
  }
  if (const std::uint32_t rest = UnnamedBits(style, bits)) add(HexText(rest));
  return text.empty() ? L"0" : text;
}

std::wstring DecodeWindowStyle(std::uint32_t style, std::wstring_view className) {
  std::wstring general = DecodeStyle(style & 0xFFFF0000u, WindowStyleBits(), style);
  const ControlStyles* control = ControlStylesFor(className);
  const std::uint32_t low = style & 0xFFFFu;
  if (control == nullptr) {
    if (low == 0) return general;
    const std::wstring rest = HexText(low);
    return general == L"0" ? rest : general + L" | " + rest;
  }
  // A 0 choice (BS_PUSHBUTTON) is named even when the low word is 0.
  const std::wstring specific = DecodeStyle(low, control->bits, style);
  if (general == L"0") return specific;
  if (specific == L"0") return general;
  return general + L" | " + specific;
}

std::wstring StyleChange(std::uint32_t before, std::uint32_t after, std::span<const StyleBit> bits) {
  std::wstring text;
  auto add = [&text](wchar_t sign, std::wstring_view name) {
    if (!text.empty()) text += L' ';
    text += sign;
    text += name;
  };
  const std::uint32_t changed = before ^ after;
  std::uint32_t named = 0;  // changed bits (and fields) already named
  // A choice within a field (BS_CENTER among the alignments) has another value of its mask.
  auto isChoice = [&bits](const StyleBit& bit) {
    return bit.value != bit.mask || std::any_of(bits.begin(), bits.end(), [&](const StyleBit& other) {
             return other.mask == bit.mask && other.value != bit.value;
           });
  };
  // The tables list combinations before their parts.
  for (const StyleBit& bit : bits) {
    if ((changed & bit.mask) == 0) continue;
    if (!AppliesTo(bit, before) && !AppliesTo(bit, after)) continue;
    const bool was = AppliesTo(bit, before) && IsSet(before, bit);
    const bool now = AppliesTo(bit, after) && IsSet(after, bit);
    if (isChoice(bit)) {
      // One choice of the field went, another came.
      named |= bit.mask;
    } else {
      if ((changed & bit.mask & ~named) == 0) continue;
      // A combination only when all of it came or went; else its parts name what did.
      const bool combination = !std::has_single_bit(bit.mask);
      if (combination && ((changed & bit.mask) != bit.mask || was == now)) continue;
      named |= bit.mask;
    }
    if (now && !was) add(L'+', bit.name);
    if (was && !now) add(L'-', bit.name);
  }
  if (const std::uint32_t came = changed & after & ~named) add(L'+', HexText(came));
  if (const std::uint32_t went = changed & before & ~named) add(L'-', HexText(went));
  return text;
}

std::wstring WindowStyleChange(std::uint32_t before, std::uint32_t after, std::wstring_view className) {
  std::vector<StyleBit> bits(WindowStyleBits().begin(), WindowStyleBits().end());
  if (const ControlStyles* control = ControlStylesFor(className)) {
    bits.insert(bits.end(), control->bits.begin(), control->bits.end());
  }
  return StyleChange(before, after, bits);
}

}  // namespace orvane
