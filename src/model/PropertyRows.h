#pragma once
// What the Properties window lists for one window, as rows of name and value, and how a
// style bit that the user switches is applied and checked. Platform-free.
#include <string>
#include <vector>

#include "model/StyleBits.h"
#include "model/WindowRecord.h"

namespace orvane {

inline constexpr wchar_t kUnavailablePrefix[] = L"unavailable: ";
// A control's text is read off the user-interface thread: its row says so meanwhile.
inline constexpr wchar_t kTextReading[] = L"reading...";
// Why a control's text is missing when its program did not answer WM_GETTEXT in time.
inline constexpr wchar_t kTextNoAnswer[] = L"no answer in 1 s";
inline constexpr wchar_t kTextPassword[] = L"a password field: its text is not read";
// Why a 32-bit Orvane leaves out a pointer-sized value of a 64-bit program's window.
inline constexpr wchar_t kCutValueReason[] =
    L"a 64-bit program's value, which the 32-bit Orvane reads cut to 32 bits: the 64-bit build shows it";

struct PropertyRow {
  std::wstring name, value;
  WindowHandle link = 0;  // a window the row names; activating the row selects it
  // A style bit the user can switch: its table entry and whether the window has it.
  const StyleBit* bit = nullptr;
  StyleKind kind = StyleKind::Style;
  bool on = false;
  bool readAtCreation = false;  // a control's own bit that it may read only when made
  std::wstring note;            // what became of the last switch of this bit
};

std::vector<PropertyRow> MakePropertyRows(const WindowRecord& record);

// The whole list as text: "name<TAB>value" lines, a note in brackets after its value.
std::wstring RowsAsText(const std::vector<PropertyRow>& rows);

// How a switch of the bit reaches the window: the visible and enabled bits through the
// state commands, topmost through the z-order, everything else by writing the style.
enum class StyleCall { Show, Enable, Topmost, WriteStyle };
StyleCall CallFor(StyleKind kind, const StyleBit& bit);

// A switch the user made, kept until the window shows it (or another window is shown).
struct StyleSwitch {
  StyleKind kind;
  std::wstring_view bit;  // the name in its table
  bool on;
  bool answered = true;  // the window's thread took the call in time
  bool refused = false;  // not made: it would take one of Orvane's own windows from the user
};
inline constexpr wchar_t kNoteNotTaken[] = L"did not take";
inline constexpr wchar_t kNoteNotAnswered[] = L"the window did not answer within 2 seconds";
inline constexpr wchar_t kNoteCreationOnly[] = L"written; the control may read it only when made and ignore it";
inline constexpr wchar_t kNoteZeroChoice[] = L"a 0 choice: switch on another choice of its field instead";
inline constexpr wchar_t kNoteOwnWindow[] =
    L"refused: this window belongs to Orvane, and the change would take it from you";
// Whether switching the bit so would disable, hide, re-parent or otherwise take one of
// Orvane's own windows from the user (no clicks, no activation, not drawn): those
// switches are refused for Orvane's windows, as their message sender refuses all but
// messages that ask for a value.
bool TakesOwnWindowAway(StyleKind kind, const StyleBit& bit, bool on);

// Puts each switch's note on its row: whether the bit the window now has is what was asked.
void NoteSwitches(std::vector<PropertyRow>& rows, const std::vector<StyleSwitch>& switches);

}  // namespace orvane
