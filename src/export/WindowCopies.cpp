#include "export/WindowCopies.h"

#include "export/SnapshotSaving.h"
#include "export/Locator.h"
#include "export/WindowImage.h"
#include "common/AppError.h"
#include "facts/OwnSends.h"
#include "facts/Win32WindowFacts.h"
#include "ui/SaveAndCopy.h"
#include "winsys/Win32WindowSystem.h"

namespace orvane {

namespace {

constexpr wchar_t kGoneNothingSaved[] = L"The window has gone; nothing was saved.";

// The save dialog was just over the screen, and the window's program repaints what it
// uncovered in its own time: once it has answered a message it has taken its paint news,
// and a short pause lets it draw. A program that does not answer is not waited for long.
void LetRepaint(HWND window, const std::function<void(MSG&)>& dispatch) {
  DWORD_PTR ignored = 0;
  {
    const OwnSendSpan own(FromHwnd(window), WM_NULL, GetWindowThreadProcessId(window, nullptr));
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
  }
  const ULONGLONG until = GetTickCount64() + 200;
  for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
    MSG msg;
    // Through the program's one door for posted messages; the quit stays for its loop.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      dispatch(msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

}  // namespace

void CopyLocatorOf(HWND owner, WindowSystem& windows, WindowHandle window) {
  const LocatedWindow located = LocateWindow(windows, window);
  if (located.gone) throw AppError(L"The window has gone; nothing was copied.");
  if (!located.locator) throw AppError(L"This window has no locator: " + located.error + L".");
  CopyToClipboard(owner, LocatorText(*located.locator));
}

void SaveImageOf(HWND owner, WindowHandle window, const std::function<void(MSG&)>& dispatch) {
  const HWND hwnd = ToHwnd(window);
  if (!IsWindow(hwnd)) throw AppError(kGoneNothingSaved);
  const auto path = AskSavePath(owner, {.fileName = L"window.png",
                                        .filter = L"PNG images (*.png)\0*.png\0All files\0*.*\0",
                                        .extension = L"png",
                                        .title = L"Save image of the window"});
  if (!path) return;
  LetRepaint(hwnd, dispatch);
  ScreenPicture picture;
  switch (TakeWindowPicture(hwnd, picture)) {
    case PictureOutcome::Gone: throw AppError(kGoneNothingSaved);
    case PictureOutcome::OffScreen: throw AppError(L"The window is not on the screen; nothing was saved.");
    case PictureOutcome::Taken: break;
  }
  const DWORD failure = WritePng(picture, path->path);
  if (failure != ERROR_SUCCESS) throw AppError(L"Cannot write " + path->path + L": " + ErrorReason(failure));
  // The dialog has gone and the file may be anywhere: say where it went, and what the
  // picture lacks.
  std::wstring said = L"Saved " + std::to_wstring(picture.width) + L" x " + std::to_wstring(picture.height) +
                      L" pixels to\n" + path->path;
  const std::wstring notes = PictureNotes(picture);
  if (!notes.empty()) said += L"\n\nNote: " + notes + L".";
  MessageBoxW(owner, said.c_str(), kImageSavedTitle, MB_OK | (notes.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}

}  // namespace orvane
