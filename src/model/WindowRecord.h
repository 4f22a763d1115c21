#pragma once
// One window as Orvane knows it: the record the find index searches, Properties shows
// and a snapshot keeps (the tree keeps a few of its facts: model/WindowModel.h). Each
// fact is either what the system gave or the reason it would not: a refused value is
// never shown as 0 or empty. No <windows.h>.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/Handles.h"
#include "winsys/WindowSystem.h"  // StyleKind

namespace orvane {

template <typename T>
struct Fact {
  std::optional<T> value;
  std::wstring unavailable;  // why there is no value

  static Fact Of(T v) { return {std::move(v), {}}; }
  static Fact Refused(std::wstring reason) { return {std::nullopt, std::move(reason)}; }
  // The value, or T's zero value where there is none.
  const T& Get() const {
    static const T kNone{};
    return value ? *value : kNone;
  }
  friend bool operator==(const Fact&, const Fact&) = default;
};

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct WindowProperty {
  std::wstring name;  // "#<atom>" for a property named by an integer atom
  std::uintptr_t value = 0;
  // false: a 64-bit program's value, which a 32-bit build reads cut to 32 bits: not shown.
  bool whole = true;
  friend bool operator==(const WindowProperty&, const WindowProperty&) = default;
};

struct WindowRecord {
  WindowHandle handle = 0;
  bool exists = false;      // false: it had gone when it was read
  WindowHandle parent = 0;  // 0: a top-level window
  std::wstring caption;     // the stored caption, which the system always gives
  // What the window answers to WM_GETTEXT: a control's content (an edit's text), which its
  // stored caption need not hold.
  Fact<std::wstring> text;
  Fact<std::wstring> className;
  Fact<std::uint16_t> classAtom;
  Fact<std::int64_t> id;  // GWLP_ID: a child's control id
  Fact<std::uintptr_t> instance;
  Fact<WindowHandle> owner, root;  // 0: none; root: its top-level window (itself for one)
  Fact<ScreenRect> windowRect, clientRect, normalRect;
  Fact<std::uint32_t> showCommand;  // SW_ value of the placement
  Fact<std::wstring> dpiAwareness;
  Fact<std::uint32_t> dpi;
  Fact<std::uint32_t> processId, threadId;
  Fact<std::wstring> imagePath;  // the process's full image path
  Fact<int> bits;                // 32 or 64
  Fact<bool> elevated, responding;
  Fact<std::uint32_t> style, exStyle, classStyle;
  Fact<bool> visible, enabled;  // WS_VISIBLE set; WS_DISABLED clear
  Fact<std::uintptr_t> windowProcedure, classIcon;
  Fact<bool> cloaked;
  Fact<std::vector<WindowProperty>> properties;
  // In a snapshot: its child windows, in the system's order.
  std::vector<WindowRecord> children;
};

}  // namespace orvane
