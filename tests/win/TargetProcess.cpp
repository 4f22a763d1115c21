#include "TargetProcess.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "TargetScene.h"

namespace orvane::testing {

namespace {

std::wstring TargetPath() {
  const std::wstring path = Environment(L"ORVANE_TARGET");
  if (!path.empty()) return path;
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  const std::wstring self(buffer, length);
  return self.substr(0, self.find_last_of(L"\\/") + 1) + L"orvane_target.exe";
}

}  // namespace

TargetProcess::TargetProcess(const std::wstring& arguments) {
  if (!process_.Start(TargetPath(), arguments)) throw std::runtime_error("cannot start orvane_target.exe");
  // The frame comes last: a benchmark's tens of thousands of windows take a while.
  for (int i = 0; i < 3600 && frame_ == nullptr; ++i) {
    frame_ = TopLevel(kFrameClass);
    if (frame_ == nullptr) Sleep(50);
  }
  if (frame_ == nullptr) throw std::runtime_error("orvane_target.exe made no frame window");
  // The frame's own child windows come just after it: a test that looks at them at once
  // waits until the target has finished setting up and waits for input.
  WaitForInputIdle(process_.Handle(), 10000);
}

TargetProcess::~TargetProcess() = default;

HWND TargetProcess::TopLevel(const wchar_t* className) const { return TopLevelWindowOf(Id(), className); }

HWND TargetProcess::FilledEdit(WPARAM extra) const {
  PostMessageW(frame_, kFillEditMessage, extra, 0);
  const std::wstring expected = kEditText + std::wstring(extra, L'z');
  std::vector<wchar_t> buffer(expected.size() + 2, L'\0');
  for (int tries = 0; tries < 500; ++tries) {
    if (const HWND edit = GetDlgItem(frame_, kTextEditId)) {
      DWORD_PTR copied = 0;
      SendMessageTimeoutW(edit, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_BLOCK, 1000,
                          &copied);
      if (std::wstring(buffer.data()) == expected) return edit;
    }
    Sleep(10);
  }
  return nullptr;
}

}  // namespace orvane::testing
