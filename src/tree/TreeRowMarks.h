#pragma once
// What the tree's rows show beyond their labels, decided without the window system: the
// status mark of each row's window (checked at most once a second, repainted only when it
// changed), the colours a row is drawn in, and the window a row stands for. No <windows.h>.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "winsys/WindowSystem.h"

namespace orvane {

// A row's mark, by what its window is now.
enum class StatusMark { None, Hidden, NotResponding };

class StatusMarks {
 public:
  // `check` finds a window's mark now, without waiting for the window's thread.
  explicit StatusMarks(std::function<StatusMark(WindowHandle)> check) : check_(std::move(check)) {}

  // The mark, from a check no older than kFreshMs (now and the check's time in ms of a
  // 32-bit tick count, which wraps).
  StatusMark Of(WindowHandle window, std::uint32_t nowMs);
  // The row of the window was drawn with this mark.
  void Painted(WindowHandle window, StatusMark mark);
  // Whether the window's row, drawn before, shows a mark that is no longer its own.
  bool NeedsRepaint(WindowHandle window, std::uint32_t nowMs);

  static constexpr std::uint32_t kFreshMs = 1000;
  // Windows come and go; past this many the remembered marks start over.
  static constexpr std::size_t kRemembered = 4096;

 private:
  struct Checked {
    StatusMark mark;
    std::uint32_t at;
  };
  std::function<StatusMark(WindowHandle)> check_;
  std::map<WindowHandle, Checked> checked_;
  std::map<WindowHandle, StatusMark> painted_;
};

// How a row is drawn. With the focus the tree draws its selection itself, in the system's
// highlight colours; without it (the user is at the controls below) it would draw a button
// face grey that is near white under Wine and in light themes: the highlight colours
// instead, which every theme, high contrast too, makes stand out.
enum class RowText { Default, HighlightText, GreyText, NotResponding };
enum class RowBackground { Default, Highlight, FindHit, Pinned };
struct RowLook {
  RowText text = RowText::Default;
  RowBackground background = RowBackground::Default;
  friend bool operator==(const RowLook&, const RowLook&) = default;
};
// A pinned caption shows as a background of its own; a find hit's covers it while the
// find bar is open. The status mark keeps the text's colour either way.
RowLook LookOf(StatusMark mark, bool findHit, bool selected, bool treeFocused, bool pinned = false);

// The window a row stands for: its tag, or for a row made before rows carried their
// window, the handle text of its label; 0 for none.
WindowHandle WindowOfRow(WindowHandle tag, const std::wstring& label);

}  // namespace orvane
