#pragma once
// TOrvane, the main window: built from the form table, with its controls' events bound
// to its handlers, and the globals its handlers share.
#include <windows.h>

#include <array>
#include <memory>

#include "app/Application.h"
#include "app/FormLayout.h"
#include "tree/WindowTree.h"
#include "ui/Controls.h"
#include "ui/TreeView.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

inline constexpr wchar_t kMainWindowClass[] = L"TOrvane";
inline constexpr wchar_t kScrollBoxClass[] = L"TOrvaneScrollBox";
inline constexpr wchar_t kFontFace[] = L"MS Sans Serif";
inline constexpr int kComboDropHeight = 200;  // at 96 ppi, below the edit field

// Shared by the handlers; all start as zero, false or none.
extern bool AlphaSyncing;
extern bool PinJustStarted;
extern bool CtrlDown;
extern bool ShiftDown;
extern HWND LastActivatedWindow;
extern HWND LastHiddenWindow;

class TOrvane {
 public:
  // Creates the window (not yet shown) and its controls, then runs FormCreate.
  static std::unique_ptr<TOrvane> Create(HINSTANCE instance);
  ~TOrvane();
  TOrvane(const TOrvane&) = delete;
  TOrvane& operator=(const TOrvane&) = delete;

  HWND Handle() const { return hwnd_; }
  HWND Control(ControlId id) const { return controls_[Index(id)]; }
  int Dpi() const { return dpi_; }

  // Handlers bound in the event table.
  void FormCreate();
  void RefBtnClick();
  void LstClick();
  void LstChange();
  void LstExpanded(TreeNode node);

  // The window tree and what it reads through.
  TreeView Lst;
  CheckBox WVis;
  CheckBox WEn;
  TrackBar AlphaTrack;
  Win32WindowSystem windows;
  Win32MessagePump pump;
  WindowTree tree{windows, Lst, pump, [this] { LstClick(); }};

 private:
  TOrvane() = default;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static std::size_t Index(ControlId id) {
    return static_cast<std::size_t>(static_cast<int>(id) - static_cast<int>(ControlId::RefBtn));
  }
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  HWND CreateControl(const ControlRow& row, HWND parent);
  void ApplyFont();
  void LayOutControls();
  void OnCommand(int id, int code);

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = kDesignDpi;
  std::array<HWND, 25> controls_{};
  // Each label's text measured in the current font (by the label's own id).
  std::array<Size, 25> textSizes_{};
};

}  // namespace orvane
