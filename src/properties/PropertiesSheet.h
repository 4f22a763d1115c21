#pragma once
// What the Properties window shows and does, without the window system: the window shown,
// its rows, the style bits the user switched on it (which switch is refused for which
// window, which call makes it, what became of it) and the finder's pick. No <windows.h>.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/PropertyRows.h"
#include "facts/WindowFacts.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// What the main window's controls set on a window, beside its facts: the caption its pin
// holds (none: not pinned) and its alpha (read only for a layered window; none when it
// could not be read).
struct ControlledState {
  std::optional<std::wstring> pinnedCaption;
  std::optional<std::uint8_t> alpha;
  bool layered = false;
};
// Its rows, "Caption pin" and "Alpha", go right after the text's row (else the caption's,
// else first).
void AddControlledRows(std::vector<PropertyRow>& rows, const ControlledState& state);

class PropertiesSheet {
 public:
  PropertiesSheet(WindowFacts& facts, WindowSystem& windows) : facts_(facts), windows_(windows) {}

  WindowHandle Window() const { return window_; }
  // Shows a window; what was switched on another one is forgotten.
  void Show(WindowHandle window);
  // Reads the shown window again: its rows, each switch's note on its row.
  void Read();
  const std::vector<PropertyRow>& Rows() const { return rows_; }
  // "Properties", and the first row's value (the handle) once a window is shown.
  std::wstring Title(const std::wstring& base) const;

  // The text of a window, read off the user-interface thread; until the shown window's
  // comes, its Text row says kTextReading. True when it is the shown window's.
  bool TextRead(WindowHandle window, Fact<std::wstring> text);

  // Switches a style bit of the shown window; false when no call was made (no window, or
  // refused: it would take one of Orvane's own windows from the user). Read() shows the note.
  bool SwitchBit(const StyleBit& bit, StyleKind kind, bool on);

  // The window a row names (activating it selects that window); 0 for none.
  WindowHandle LinkAt(int index) const;
  // The caption a window's pin holds; nothing when it has none.
  std::function<std::optional<std::wstring>(WindowHandle)> pinnedCaption;
  // The values of the rows, one a line: one row gives its value alone, ready to paste,
  // with its note in brackets after it when it has one.
  std::wstring ValuesOf(const std::vector<int>& indexes) const;

  // The finder: dragged over windows, each shown as it is reached; let go, the window
  // found is picked; cancelled, the window shown before comes back.
  void StartFinding();
  // True when the window under the finder changed (it is now the one shown).
  bool FinderOver(WindowHandle found);
  // The window picked, or 0 when none was (the one before is shown again).
  WindowHandle EndFinding(bool pick);

 private:
  WindowFacts& facts_;
  WindowSystem& windows_;
  WindowHandle window_ = 0;
  std::vector<PropertyRow> rows_;
  std::vector<StyleSwitch> switches_;  // for window_
  WindowHandle textOf_ = 0;            // the window text_ was read of
  Fact<std::wstring> text_;
  WindowHandle beforeFinding_ = 0;
  WindowHandle found_ = 0;
};

}  // namespace orvane
