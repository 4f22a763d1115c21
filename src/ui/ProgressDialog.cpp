#include "ui/ProgressDialog.h"

#include <commctrl.h>

#include <vector>

namespace orvane {

namespace {

constexpr int kTextId = 100;
constexpr int kBarId = 101;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMs = 100;
// Work done within this is waited for without a box: one that flashes up helps no one.
constexpr DWORD kQuietMs = 150;

struct Session {
  const ProgressWork& work;
  bool cancelled = false;
};

// A dialog template in memory: the box needs no resource of the program that uses it.
class Template {
 public:
  Template(const wchar_t* title, short width, short height, WORD items) {
    Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Dword(0);
    words_.insert(words_.end(), {items, 0, 0, static_cast<WORD>(width), static_cast<WORD>(height), 0, 0});
    Text(title);
    words_.push_back(8);
    Text(L"MS Shell Dlg");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* className, const wchar_t* text) {
    while (words_.size() % 2 != 0) words_.push_back(0);  // each item starts on a DWORD
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    words_.insert(words_.end(), {static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(cx),
                                 static_cast<WORD>(cy), id});
    Text(className);
    Text(text);
    words_.push_back(0);  // no creation data
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Dword(DWORD value) { words_.insert(words_.end(), {LOWORD(value), HIWORD(value)}); }
  void Text(const wchar_t* text) {
    for (; *text != 0; ++text) words_.push_back(static_cast<WORD>(*text));
    words_.push_back(0);
  }
  std::vector<WORD> words_;
};

void ShowProgress(HWND box, const Session& session) {
  const std::size_t done = session.work.done();
  const std::wstring text = session.cancelled ? L"Cancelling..."
                                              : session.work.doing + L": " + std::to_wstring(done) + L" of " +
                                                    std::to_wstring(session.work.total);
  SetDlgItemTextW(box, kTextId, text.c_str());
  SendDlgItemMessageW(box, kBarId, PBM_SETPOS, static_cast<WPARAM>(done), 0);
}

INT_PTR CALLBACK BoxProcedure(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(box, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      session = reinterpret_cast<Session*>(lParam);
      SendDlgItemMessageW(box, kBarId, PBM_SETRANGE32, 0, static_cast<LPARAM>(session->work.total));
      ShowProgress(box, *session);
      SetTimer(box, kTimerId, kTickMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (session == nullptr || wParam != kTimerId) break;
      if (session->work.finished()) {
        KillTimer(box, kTimerId);
        EndDialog(box, session->cancelled ? IDCANCEL : IDOK);
      } else {
        ShowProgress(box, *session);
      }
      return TRUE;
    case WM_COMMAND:
      // Cancel, Esc or the close box: the work is asked to stop, and the box goes when it has.
      if (session != nullptr && LOWORD(wParam) == IDCANCEL && !session->cancelled) {
        session->cancelled = true;
        session->work.cancel();
        EnableWindow(GetDlgItem(box, IDCANCEL), FALSE);
        ShowProgress(box, *session);
      }
      return TRUE;
    default: break;
  }
  return FALSE;
}

}  // namespace

bool WaitShowingProgress(HWND owner, const ProgressWork& work) {
  const ULONGLONG start = GetTickCount64();
  while (!work.finished() && GetTickCount64() - start < kQuietMs)
    Sleep(10);
  if (work.finished()) return true;
  Session session{work};
  Template dialog(L"Orvane", 220, 60, 3);
  dialog.Item(SS_LEFT | SS_ENDELLIPSIS, 7, 7, 206, 9, kTextId, L"STATIC", L"");
  dialog.Item(PBS_SMOOTH, 7, 20, 206, 10, kBarId, PROGRESS_CLASSW, L"");
  dialog.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 163, 39, 50, 14, IDCANCEL, L"BUTTON", L"Cancel");
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, BoxProcedure, reinterpret_cast<LPARAM>(&session));
  if (result == -1) {
    // No box could be made: the work is bounded, so it is waited for.
    while (!work.finished())
      Sleep(10);
    return true;
  }
  while (!work.finished())  // the box went with the work still stopping
    Sleep(10);
  return !session.cancelled;
}

}  // namespace orvane
