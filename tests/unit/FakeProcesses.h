#pragma once
// The processes of a fake desktop's windows: each window's process as set, else one of
// three by its handle; image "app<id>.exe", 64-bit, unless named otherwise.
#include <map>

#include "FakeDesktop.h"
#include "tree/WindowProcesses.h"

namespace orvane::testing {

class FakeProcesses : public WindowProcesses {
 public:
  explicit FakeProcesses(FakeDesktop& desktop) : desktop_(desktop) {}

  std::map<WindowHandle, std::uint32_t> processOf;
  std::map<std::uint32_t, ProcessName> names;

  std::uint32_t ProcessOf(WindowHandle window) override {
    if (!desktop_.Exists(window)) return 0;
    const auto set = processOf.find(window);
    return set != processOf.end() ? set->second : static_cast<std::uint32_t>(101 + (window / 4) % 3);
  }
  ProcessName NameOf(std::uint32_t processId) override {
    const auto named = names.find(processId);
    if (named != names.end()) return named->second;
    return {L"app" + std::to_wstring(processId) + L".exe", 64};
  }

 private:
  FakeDesktop& desktop_;
};

}  // namespace orvane::testing
