#pragma once
// A desktop of windows in memory, for checking what the logic asks of the window system.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "winsys/WindowSystem.h"

namespace orvane::testing {

class FakeDesktop : public WindowSystem {
 public:
  struct Window {
    std::wstring text, className;
    WindowHandle parent = 0;
    std::vector<WindowHandle> children;
    bool visible = true, enabled = true;
    std::uint32_t exStyle = 0;
    std::optional<std::uint8_t> alpha;
    std::uint32_t style = 0;
    std::optional<ZOrder> zOrder;  // where it was last put
    std::int64_t id = 0;
    std::wstring program;  // its process's file name
  };

  // Where a new top-level window goes in the z-order: the bottom, or the top (as Windows
  // and Wine put a new window).
  bool newOnTop = false;

  WindowHandle Add(std::wstring text, std::wstring className, WindowHandle parent = 0) {
    WindowHandle h = next_;
    next_ += 4;
    return AddAt(h, std::move(text), std::move(className), parent);
  }
  WindowHandle AddAt(WindowHandle h, std::wstring text, std::wstring className, WindowHandle parent = 0) {
    Window w;
    w.text = std::move(text);
    w.className = std::move(className);
    w.parent = parent;
    windows_[h] = std::move(w);
    if (parent == 0 && newOnTop) {
      topLevel_.insert(topLevel_.begin(), h);
    } else {
      (parent ? windows_[parent].children : topLevel_).push_back(h);
    }
    return h;
  }
  void Destroy(WindowHandle h) {
    auto it = windows_.find(h);
    if (it == windows_.end()) return;
    for (WindowHandle child : std::vector<WindowHandle>(it->second.children))
      Destroy(child);
    auto& siblings = it->second.parent ? windows_[it->second.parent].children : topLevel_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), h));
    windows_.erase(h);
  }
  // Moves a window, with its descendants, to the end of another parent's children.
  void SetParent(WindowHandle h, WindowHandle parent) {
    auto& old = windows_.at(h).parent ? windows_[windows_.at(h).parent].children : topLevel_;
    old.erase(std::find(old.begin(), old.end(), h));
    windows_[h].parent = parent;
    (parent ? windows_[parent].children : topLevel_).push_back(h);
  }
  bool Exists(WindowHandle h) const { return windows_.count(h) > 0; }
  Window& operator[](WindowHandle h) { return windows_.at(h); }

  // Every call made, in order, as "Name(handle)".
  std::vector<std::string> calls;
  int enumerationsOfAllDescendants = 0;

  void EnumTopLevel(const WindowVisitor& visit) override {
    calls.push_back("EnumTopLevel");
    for (WindowHandle h : std::vector<WindowHandle>(topLevel_)) {
      if (!visit(h)) return;
    }
  }
  void EnumDescendants(WindowHandle window, const WindowVisitor& visit) override {
    Log("EnumDescendants", window);
    ++enumerationsOfAllDescendants;
    if (windows_.count(window)) Walk(window, visit);
  }
  void EnumChildren(WindowHandle window, const WindowVisitor& visit) override {
    Log("EnumChildren", window);
    if (!windows_.count(window)) return;
    for (WindowHandle child : std::vector<WindowHandle>(windows_[window].children)) {
      if (!visit(child)) return;
    }
  }
  WindowHandle PreviousSibling(WindowHandle w) override {
    Log("PreviousSibling", w);
    if (!windows_.count(w)) return 0;
    const auto& siblings = windows_[w].parent ? windows_[windows_[w].parent].children : topLevel_;
    const auto it = std::find(siblings.begin(), siblings.end(), w);
    return it == siblings.begin() ? 0 : *(it - 1);
  }
  WindowHandle ParentOf(WindowHandle w) override {
    Log("ParentOf", w);
    return windows_.count(w) ? windows_[w].parent : 0;
  }
  bool HasChildWindow(WindowHandle w) override {
    Log("HasChildWindow", w);
    return windows_.count(w) && !windows_[w].children.empty();
  }
  std::wstring WindowText(WindowHandle w) override {
    Log("WindowText", w);
    return windows_.count(w) ? windows_[w].text.substr(0, kMaxWindowText) : L"";
  }
  std::wstring ClassName(WindowHandle w) override {
    Log("ClassName", w);
    return windows_.count(w) ? windows_[w].className.substr(0, kMaxWindowText) : L"";
  }
  std::int64_t ControlId(WindowHandle w) override { return windows_.count(w) ? windows_[w].id : 0; }
  std::wstring ProgramFileName(WindowHandle w) override { return windows_.count(w) ? windows_[w].program : L""; }
  bool IsWindow(WindowHandle w) override {
    Log("IsWindow", w);
    return windows_.count(w) > 0;
  }
  bool IsWindowVisible(WindowHandle w) override {
    Log("IsWindowVisible", w);
    for (; w != 0; w = windows_[w].parent) {
      if (!windows_.count(w) || !windows_[w].visible) return false;
    }
    return true;
  }
  bool IsWindowEnabled(WindowHandle w) override {
    Log("IsWindowEnabled", w);
    return windows_.count(w) && windows_[w].enabled;
  }
  // Windows whose thread has stopped answering: acting calls on them do nothing and
  // report NotAnswered.
  std::set<WindowHandle> unanswering;
  std::uint32_t lastTextTimeoutMs = 0;

  CallResult ShowWindow(WindowHandle w, bool show) override {
    Log(show ? "ShowWindow(SW_SHOW)" : "ShowWindow(SW_HIDE)", w);
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) windows_[w].visible = show;
    return CallResult::Done;
  }
  CallResult EnableWindow(WindowHandle w, bool enable) override {
    Log(enable ? "EnableWindow(TRUE)" : "EnableWindow(FALSE)", w);
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) windows_[w].enabled = enable;
    return CallResult::Done;
  }
  CallResult SetWindowText(WindowHandle w, const std::wstring& text,
                           std::uint32_t timeoutMs = kAnswerTimeoutMs) override {
    Log("SetWindowText", w);
    lastTextTimeoutMs = timeoutMs;
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) windows_[w].text = text;
    return CallResult::Done;
  }
  std::uint32_t GetExStyle(WindowHandle w) override {
    Log("GetExStyle", w);
    return windows_.count(w) ? windows_[w].exStyle : 0;
  }
  CallResult SetExStyle(WindowHandle w, std::uint32_t exStyle) override {
    Log("SetExStyle", w);
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) windows_[w].exStyle = exStyle;
    return CallResult::Done;
  }
  CallResult SetStyle(WindowHandle w, StyleKind kind, std::uint32_t style) override {
    Log(kind == StyleKind::Style ? "SetStyle(GWL_STYLE)" : "SetStyle(GWL_EXSTYLE)", w);
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) (kind == StyleKind::Style ? windows_[w].style : windows_[w].exStyle) = style;
    return CallResult::Done;
  }
  CallResult SetZOrder(WindowHandle w, ZOrder place) override {
    Log("SetZOrder", w);
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) windows_[w].zOrder = place;
    return CallResult::Done;
  }
  bool hasLayeredFunctions = true;
  bool CanReadLayeredAlpha() override { return hasLayeredFunctions; }
  bool CanSetLayeredAlpha() override { return hasLayeredFunctions; }
  std::optional<std::uint8_t> LayeredAlpha(WindowHandle w) override {
    Log("LayeredAlpha", w);
    return windows_.count(w) ? windows_[w].alpha : std::nullopt;
  }
  CallResult SetLayeredAlpha(WindowHandle w, std::uint8_t alpha) override {
    Log("SetLayeredAlpha", w);
    if (unanswering.count(w)) return CallResult::NotAnswered;
    if (windows_.count(w)) windows_[w].alpha = alpha;
    return CallResult::Done;
  }
  struct Sent {
    WindowHandle window;
    MessageId msg;
    WParam wParam;
    LParam lParam;
  };
  std::vector<Sent> sent;
  std::uint32_t lastTimeoutMs = 0;
  // The receiver's answer; nothing stands for a receiver that did not answer in time.
  std::function<std::optional<LResult>(const Sent&)> answer = [](const Sent&) {
    return std::optional<LResult>(0);
  };
  std::optional<LResult> SendMessage(WindowHandle w, MessageId msg, WParam wParam, LParam lParam,
                                     std::uint32_t timeoutMs) override {
    Log("SendMessage", w);
    lastTimeoutMs = timeoutMs;
    sent.push_back({w, msg, wParam, lParam});
    return answer(sent.back());
  }
  std::vector<WindowHandle> ownWindows;
  bool BelongsToThisProcess(WindowHandle w) override {
    return std::find(ownWindows.begin(), ownWindows.end(), w) != ownWindows.end();
  }
  std::uint32_t tickCount = 0;
  std::uint32_t TickCount() override { return tickCount; }

 private:
  void Log(const char* name, WindowHandle w) { calls.push_back(std::string(name) + "(" + std::to_string(w) + ")"); }
  bool Walk(WindowHandle window, const WindowVisitor& visit) {
    for (WindowHandle child : std::vector<WindowHandle>(windows_[window].children)) {
      if (!visit(child) || !Walk(child, visit)) return false;
    }
    return true;
  }

  std::map<WindowHandle, Window> windows_;
  std::vector<WindowHandle> topLevel_;
  WindowHandle next_ = 0x10010;
};

}  // namespace orvane::testing
