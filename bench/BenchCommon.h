#pragma once
// What the benchmark programs share: a clock, medians and percentiles, and the floor: the least work the
// window system lets a window inspector do to list windows in a tree view.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::bench {

// orvane_target.exe makes these with --deep N (a window with N descendants); its
// windows of --many N are of class kManyClass.
inline constexpr wchar_t kDeepClass[] = L"OrvaneBenchDeep";
inline constexpr wchar_t kDeepCaption[] = L"Deep window";
inline constexpr wchar_t kPlaceholder[] = L"Please wait...";

// A shown window with a tree view of the program's size and styles; with `notice`, over an
// "Updating list..." notice, as the program's tree lies over its own.
class TreeHost {
 public:
  explicit TreeHost(bool notice) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"OrvaneBenchHost";
    RegisterClassW(&wc);
    host_ = CreateWindowExW(0, wc.lpszClassName, L"Orvane bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 193, 114, 565,
                            456, nullptr, nullptr, wc.hInstance, nullptr);
    tree_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        8, 8, 541, 249, host_, nullptr, wc.hInstance, nullptr);
    if (notice) {
      CreateWindowExW(WS_EX_CLIENTEDGE, L"STATIC", L"Updating list...",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_CENTER | SS_CENTERIMAGE, 8, 8, 541, 249, host_,
                      nullptr, wc.hInstance, nullptr);
    }
    if (host_ == nullptr || tree_ == nullptr) throw std::runtime_error("cannot create the host window");
    TreeView_SetExtendedStyle(tree_, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    ShowWindow(host_, SW_SHOWNOACTIVATE);
    UpdateWindow(host_);
  }
  ~TreeHost() { DestroyWindow(host_); }
  TreeHost(const TreeHost&) = delete;
  TreeHost& operator=(const TreeHost&) = delete;
  HWND Window() const { return host_; }
  HWND Tree() const { return tree_; }
  void Paint() const { RedrawWindow(host_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

 private:
  HWND host_ = nullptr;
  HWND tree_ = nullptr;
};

inline double NowMs() {
  static const double msPerTick = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 / static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * msPerTick;
}

inline double NowUs() { return NowMs() * 1000.0; }

struct Stats {
  double median = 0;
  double min = 0;
  std::size_t count = 0;
  double max = 0;
};

inline Stats Summarize(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  return {median, samples.front(), n, samples.back()};
}

// The sample at fraction p (0 to 1) of samples sorted ascending, the last at most.
inline double Percentile(const std::vector<double>& sorted, double p) {
  const std::size_t index = std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())));
  return sorted[index];
}

inline void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The label the program shows: caption(class)[handle as unsigned 32-bit decimal], from
// what GetWindowTextW and GetClassNameW read (a length below 1: nothing).
inline std::wstring MakeLabel(HWND window, const wchar_t* caption, int captionLength, const wchar_t* className,
                              int classLength) {
  std::wstring label;
  label.reserve(static_cast<std::size_t>(std::max(captionLength, 0) + std::max(classLength, 0) + 14));
  label.append(caption, captionLength > 0 ? static_cast<std::size_t>(captionLength) : 0);
  label += L'(';
  label.append(className, classLength > 0 ? static_cast<std::size_t>(classLength) : 0);
  label += L")[";
  label += std::to_wstring(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
  label += L']';
  return label;
}

// A window's label, read as the program reads it.
inline std::wstring Label(HWND window, bool* hasChild) {
  wchar_t caption[260];
  wchar_t className[260];
  caption[0] = className[0] = L'\0';
  const int captionLength = GetWindowTextW(window, caption, 260);
  const int classLength = GetClassNameW(window, className, 260);
  *hasChild = GetWindow(window, GW_CHILD) != nullptr;
  return MakeLabel(window, caption, captionLength, className, classLength);
}

// A shown tree view with the program's tree styles and size, in a top-level window of its
// own placed clear of the program's main window, so that each paints only itself.
class FloorTree {
 public:
  explicit FloorTree(int x = 193, int y = 590) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"OrvaneBenchFloor";
    RegisterClassW(&wc);
    host_ = CreateWindowExW(0, wc.lpszClassName, L"Orvane bench floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y,
                            565, 456, nullptr, nullptr, wc.hInstance, nullptr);
    tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                TVS_SHOWSELALWAYS,
                            8, 8, 541, 249, host_, nullptr, wc.hInstance, nullptr);
    if (host_ == nullptr || tree_ == nullptr) throw std::runtime_error("cannot create the floor's tree view");
    TreeView_SetExtendedStyle(tree_, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ShowWindow(host_, SW_SHOWNOACTIVATE);
    UpdateWindow(host_);
  }
  ~FloorTree() { DestroyWindow(host_); }
  FloorTree(const FloorTree&) = delete;
  FloorTree& operator=(const FloorTree&) = delete;

  HWND Tree() const { return tree_; }

  HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const wchar_t* text) const {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(text);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  // The floor of a refresh, until painted: with the tree's redraw stopped, remove every
  // item, then for each top-level window in the order EnumWindows reports it read caption,
  // class name and GW_CHILD, make the label and insert it after the previous item, with a
  // placeholder under it when the window has a child; then redraw and paint the tree.
  void FillTopLevel() const {
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    Fill fill{this, TVI_ROOT, TVI_FIRST};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&fill));
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    Paint();
  }

  // The floor of an expansion: the same for every descendant of `window`, under `item`,
  // which is then expanded.
  void FillDescendants(HTREEITEM item, HWND window) const {
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    Fill fill{this, item, TVI_FIRST};
    EnumChildWindows(window, Visit, reinterpret_cast<LPARAM>(&fill));
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    Paint();
  }

  HTREEITEM Root() const { return Item(nullptr, TVGN_ROOT); }
  HTREEITEM Next(HTREEITEM parent) const { return Item(parent, TVGN_CHILD); }  // first child
  std::size_t CountChildren(HTREEITEM item) const {
    std::size_t count = 0;
    for (HTREEITEM c = Item(item, TVGN_CHILD); c != nullptr; c = Item(c, TVGN_NEXT)) ++count;
    return count;
  }

  void Clear() const { SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

  void Paint() const {
    RedrawWindow(tree_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  }

 private:
  struct Fill {
    const FloorTree* tree;
    HTREEITEM parent;
    HTREEITEM after;
  };

  HTREEITEM Item(HTREEITEM item, UINT relation) const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }

  static BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
    auto* fill = reinterpret_cast<Fill*>(lParam);
    bool hasChild = false;
    const std::wstring label = Label(window, &hasChild);
    fill->after = fill->tree->Insert(fill->parent, fill->after, label.c_str());
    if (hasChild) fill->tree->Insert(fill->after, TVI_LAST, kPlaceholder);
    return TRUE;
  }

  HWND host_ = nullptr;
  HWND tree_ = nullptr;
};

}  // namespace orvane::bench
