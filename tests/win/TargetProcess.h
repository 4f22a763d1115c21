#pragma once
// orvane_target.exe running as another process, ended by its handle when this goes, also
// when the test fails or the target never shows its frame.
#include <windows.h>

#include <string>

#include "TestSupport.h"

namespace orvane::testing {

class TargetProcess {
 public:
  // Starts the target (path from ORVANE_TARGET, else beside this program) with the
  // arguments and waits until its frame window exists.
  explicit TargetProcess(const std::wstring& arguments = L"");
  ~TargetProcess();
  TargetProcess(const TargetProcess&) = delete;
  TargetProcess& operator=(const TargetProcess&) = delete;

  DWORD Id() const { return process_.Id(); }
  HWND Frame() const { return frame_; }
  // The target's top-level window of a class, or nullptr.
  HWND TopLevel(const wchar_t* className) const;
  // Has the target fill its frame's edit (kFillEditMessage) and waits until the edit holds
  // the text; the edit, or nullptr when it never did.
  HWND FilledEdit(WPARAM extra = 0) const;

 private:
  StartedProcess process_;
  HWND frame_ = nullptr;
};

}  // namespace orvane::testing
