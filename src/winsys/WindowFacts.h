#pragma once
// Everything the Properties window shows about one window, read through one small
// interface. Each value is either what the system gave or the reason it would not:
// a refused value is never shown as 0 or empty. No <windows.h> here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "winsys/WindowSystem.h"

namespace orvane {

template <typename T>
struct Fact {
  std::optional<T> value;
  std::wstring unavailable;  // why there is no value

  static Fact Of(T v) { return {std::move(v), {}}; }
  static Fact Refused(std::wstring reason) { return {std::nullopt, std::move(reason)}; }
};

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct WindowProperty {
  std::wstring name;  // "#<atom>" for a property named by an integer atom
  std::uintptr_t value = 0;
};

struct WindowFactSheet {
  WindowHandle window = 0;
  bool exists = false;
  Fact<std::wstring> caption, className;
  Fact<std::uint16_t> classAtom;
  Fact<std::intptr_t> id;
  Fact<std::uintptr_t> instance;
  Fact<WindowHandle> parent, owner, root;  // 0: none
  Fact<ScreenRect> windowRect, clientRect, normalRect;
  Fact<std::uint32_t> showCommand;  // SW_ value of the placement
  Fact<std::wstring> dpiAwareness;
  Fact<std::uint32_t> dpi;
  Fact<std::uint32_t> processId, threadId;
  Fact<std::wstring> imagePath;
  Fact<int> bits;  // 32 or 64
  Fact<bool> elevated, responding;
  Fact<std::uint32_t> style, exStyle, classStyle;
  Fact<std::uintptr_t> windowProcedure, classIcon;
  Fact<bool> cloaked;
  Fact<std::vector<WindowProperty>> properties;
};

class WindowFacts {
 public:
  virtual ~WindowFacts() = default;
  // Reads without waiting for the window's thread: none of these calls is answered by it.
  virtual WindowFactSheet Read(WindowHandle window) = 0;
  virtual std::optional<std::uint32_t> Style(WindowHandle window, StyleKind kind) = 0;
};

}  // namespace orvane
