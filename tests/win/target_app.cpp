// A program with known windows, run as another process by the tests and benchmarks.
//   orvane_target.exe            the test scene of TargetScene.h
//   orvane_target.exe --many N   N top-level windows of class kManyClass, then the frame
//   orvane_target.exe --many N --shown   the same as shown, titled application windows
//   orvane_target.exe --many N --shown-every K   only every K-th of them shown
//   orvane_target.exe --echo     the test scene and the echo window of EchoWindow.h
//   orvane_target.exe --props F  the test scene and a window that reports itself to file F
// Posting kHangMessage to any of its windows makes its thread stop answering for a while.
// Posting kBurstCreateMessage / kBurstDestroyMessage to its frame makes or destroys a
// burst of top-level windows; kDestroyOwnMessage, kSetParentMessage and kMakeChildMessage
// change one of its windows; kSetOwnTextMessage makes it set a caption itself.
//   benchmark options (see MakeBenchWindows): --child-every K, --children-each C, --deep N
// It runs until it is ended; the frame is made last, so once it exists all windows do.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "EchoWindow.h"
#include "TargetScene.h"

using namespace orvane::testing;

namespace {

HWND Make(const wchar_t* cls, const std::wstring& caption, HWND parent = nullptr, DWORD style = 0) {
  return CreateWindowExW(0, cls, caption.c_str(), style | (parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED), 0, 0,
                         parent ? 50 : 200, parent ? 20 : 100, parent, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

void Register(const wchar_t* cls) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
}

// ---- Made-up addresses the program sends itself (kSendMadeUpAddressesMessage). ----

LONG accessViolations = 0;

// First in line, as a crash reporter is: sees every access violation raised in the process.
LONG CALLBACK CountAccessViolation(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) InterlockedIncrement(&accessViolations);
  return EXCEPTION_CONTINUE_SEARCH;
}

LRESULT CALLBACK IgnorerProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
    case WM_NOTIFY:
    case WM_SIZING:
    case WM_MOVING:
    case WM_WINDOWPOSCHANGED: return 0;  // the parameters are not looked at
    case kFaultCountMessage: return accessViolations;
    default: return DefWindowProcW(window, msg, wParam, lParam);
  }
}

void SendMadeUpAddresses() {
  static HWND ignorer = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = IgnorerProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kIgnorerClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kIgnorerClass, L"Ignorer", WS_OVERLAPPED, 0, 0, 100, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  const auto address = static_cast<LPARAM>(kMadeUpAddress);
  for (UINT msg : {WM_SETTEXT, WM_NOTIFY, WM_SIZING, WM_MOVING, WM_WINDOWPOSCHANGED})
    SendMessageW(ignorer, msg, 0, address);
}

// ---- A group box over the controls it frames (kGroupSceneMessage). ----

void MakeGroupScene() {
  static HWND scene = nullptr;
  if (scene != nullptr) return;
  Register(kGroupSceneClass);
  scene = CreateWindowExW(0, kGroupSceneClass, L"Group scene", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 420,
                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const auto child = [](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h) {
    CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, scene, nullptr, GetModuleHandleW(nullptr),
                    nullptr);
  };
  // Made in this order, each below the one before: the group box is the topmost sibling.
  child(L"BUTTON", L"Application settings", BS_GROUPBOX, 20, 20, 300, 200);
  child(L"BUTTON", L"Add application...", BS_PUSHBUTTON, 40, 60, 120, 24);
  child(L"STATIC", L"Label", 0, 40, 100, 80, 16);
  child(kPanelClass, L"Panel", 0, 20, 240, 300, 100);
  child(L"STATIC", L"Over the panel", 0, 40, 260, 100, 20);
}

// ---- Slow controls (kSlowControlsMessage): each thread a window of its own. ----

DWORD slowAnswerMs = 0;

LRESULT CALLBACK SlowControlProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETTEXTLENGTH || msg == WM_GETTEXT) Sleep(slowAnswerMs);
  return DefWindowProcW(window, msg, wParam, lParam);
}

DWORD WINAPI RunSlowWindow(LPVOID number) {
  const HWND top = CreateWindowExW(0, kSlowClass, (L"Slow controls " + std::to_wstring(reinterpret_cast<UINT_PTR>(number))).c_str(),
                                   WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < kSlowControls; ++i)
    CreateWindowExW(0, kSlowControlClass, (L"slow " + std::to_wstring(i)).c_str(), WS_CHILD, 0, 0, 10, 10, top, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
  return 0;
}

void MakeSlowWindows(WPARAM threads, LPARAM answerMs) {
  slowAnswerMs = static_cast<DWORD>(answerMs);
  static const bool registered = [] {
    Register(kSlowClass);
    WNDCLASSW wc{};
    wc.lpfnWndProc = SlowControlProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kSlowControlClass;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  for (WPARAM i = 0; i < threads; ++i) {
    if (const HANDLE thread = CreateThread(nullptr, 0, RunSlowWindow, reinterpret_cast<LPVOID>(i), 0, nullptr))
      CloseHandle(thread);
  }
}

// ---- The echo window (--echo): answers with what a send delivered. ----

UINT lastEchoMessage = 0;

LRESULT CALLBACK EchoProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kEchoWParam: return static_cast<LRESULT>(wParam);
    case kEchoLParam: return lParam;
    case kEchoWParamHigh: return static_cast<LRESULT>(static_cast<unsigned long long>(wParam) >> 32);
    case kEchoLastMessage: return static_cast<LRESULT>(lastEchoMessage);
    case kEchoSleep:
      // The thread stops answering every message, as a hung program does.
      Sleep(static_cast<DWORD>(wParam));
      return 1;
    default:
      lastEchoMessage = msg;
      return DefWindowProcW(window, msg, wParam, lParam);
  }
}

void MakeEchoWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = EchoProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kEchoClass;
  RegisterClassW(&wc);
  CreateWindowExW(0, kEchoClass, L"Echo", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr,
                  GetModuleHandleW(nullptr), nullptr);
}

// ---- end of the echo window ----
// ---- The window that reports its own values (--props <report path>) ----
std::wstring propsReportPath;
ATOM propsAtom = 0;
int styleChangedCount = 0;
int buttonClicks = 0;
HWND propsButton = nullptr;

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

void WriteReport(HWND window) {
  RECT windowRect{}, client{};
  GetWindowRect(window, &windowRect);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  wchar_t image[MAX_PATH * 2] = L"";
  GetModuleFileNameW(nullptr, image, MAX_PATH * 2);
  auto rect = [](const RECT& r) {
    return std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) + L" " +
           std::to_wstring(r.bottom);
  };
  std::wstring report;
  auto line = [&report](const wchar_t* key, const std::wstring& value) {
    report += std::wstring(key) + L"=" + value + L"\n";
  };
  line(L"pid", std::to_wstring(GetCurrentProcessId()));
  line(L"tid", std::to_wstring(GetCurrentThreadId()));
  line(L"image", image);
  line(L"window", rect(windowRect));
  line(L"client", rect(client));
  line(L"style", std::to_wstring(static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE))));
  line(L"exstyle", std::to_wstring(static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE))));
  line(L"atom", std::to_wstring(propsAtom));
  line(L"instance", std::to_wstring(reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))));
  line(L"dpi", std::to_wstring(GetDpiForWindow(window)));
  line(L"bits", std::to_wstring(sizeof(void*) * 8));
  line(L"button", std::to_wstring(reinterpret_cast<std::uintptr_t>(propsButton) & 0xFFFFFFFFu));
  line(L"stylechanged", std::to_wstring(styleChangedCount));
  line(L"clicks", std::to_wstring(buttonClicks));
  const std::string bytes = Utf8(report);
  HANDLE file = CreateFileW(propsReportPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK PropsProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_STYLECHANGING:
      if (wParam == static_cast<WPARAM>(GWL_EXSTYLE))
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew &= ~WS_EX_ACCEPTFILES;
      return 0;
    case WM_STYLECHANGED: ++styleChangedCount; return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kPropsButtonId && HIWORD(wParam) == BN_CLICKED) ++buttonClicks;
      return 0;
    case kPropsReportMessage: WriteReport(window); return 1;
    default: return DefWindowProcW(window, msg, wParam, lParam);
  }
}

void MakePropsWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PropsProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kPropsClass;
  propsAtom = RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, kPropsClass, kPropsCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 120, 320, 220,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  propsButton = CreateWindowExW(0, L"BUTTON", kPropsButtonCaption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 40, 160,
                                60, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPropsButtonId)),
                                GetModuleHandleW(nullptr), nullptr);
  SetPropW(window, kPropsPropertyName, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(42)));
}
// ---- end of the window that reports its own values ----
// ---- Benchmark options -------------------------------------------------------------
//   --child-every K   with --many: every K-th of those windows gets one child window, so
//                     that a listing's child look-up finds some and makes placeholders
//   --deep N          a top-level window of class "OrvaneBenchDeep", "Deep window", with N
//                     descendants: N/10 child panels of 9 child windows each
BOOL CALLBACK CollectMany(HWND window, LPARAM list) {
  wchar_t cls[64] = L"";
  GetClassNameW(window, cls, 64);
  if (std::wcscmp(cls, kManyClass) == 0) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

void MakeBenchWindows(int argc, wchar_t** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::wcscmp(argv[i], L"--child-every") == 0) {
      const long every = std::wcstol(argv[i + 1], nullptr, 10);
      std::vector<HWND> many;
      EnumThreadWindows(GetCurrentThreadId(), CollectMany, reinterpret_cast<LPARAM>(&many));
      for (std::size_t k = 0; every > 0 && k < many.size(); k += static_cast<std::size_t>(every)) {
        Make(L"STATIC", L"Bench child", many[k]);
      }
    } else if (std::wcscmp(argv[i], L"--children-each") == 0) {
      // Every window of --many gets this many child controls, each captioned uniquely.
      const long each = std::wcstol(argv[i + 1], nullptr, 10);
      std::vector<HWND> many;
      EnumThreadWindows(GetCurrentThreadId(), CollectMany, reinterpret_cast<LPARAM>(&many));
      long made = 0;
      for (HWND window : many) {
        for (long j = 0; j < each; ++j) Make(L"STATIC", L"Bench control " + std::to_wstring(made++), window);
      }
    } else if (std::wcscmp(argv[i], L"--deep") == 0) {
      const long descendants = std::wcstol(argv[i + 1], nullptr, 10);
      Register(L"OrvaneBenchDeep");
      HWND deep = Make(L"OrvaneBenchDeep", L"Deep window");
      for (long made = 0; made < descendants;) {
        HWND panel = Make(kPanelClass, L"Bench panel " + std::to_wstring(made), deep);
        ++made;
        for (int j = 0; j < 9 && made < descendants; ++j, ++made) {
          Make(L"STATIC", j % 3 == 2 ? std::wstring() : L"Bench item " + std::to_wstring(made), panel);
        }
      }
    }
  }
}
// ---- End of benchmark options -------------------------------------------------------

// ---- Bursts of top-level windows (kBurstCreateMessage, kBurstDestroyMessage) ----------
std::vector<HWND> burst;

// Handles the burst messages; false for any other message.
bool HandleBurst(const MSG& msg) {
  if (msg.message == kBurstCreateMessage) {
    for (WPARAM i = 0; i < msg.wParam; ++i) {
      burst.push_back(Make(kBurstClass, L"Burst window " + std::to_wstring(burst.size())));
    }
    return true;
  }
  if (msg.message == kBurstDestroyMessage) {
    for (HWND window : burst) DestroyWindow(window);
    burst.clear();
    return true;
  }
  // Windows changed by their own program, as the tree tests need.
  const HWND window = reinterpret_cast<HWND>(msg.wParam);
  switch (msg.message) {
    case kDestroyOwnMessage: DestroyWindow(window); return true;
    case kSetParentMessage: SetParent(window, reinterpret_cast<HWND>(msg.lParam)); return true;
    case kMakeChildMessage: Make(L"STATIC", L"Made child", window); return true;
    default: return false;
  }
}
// ---- End of bursts -------------------------------------------------------------------

// ---- An edit whose content its caption does not hold (kFillEditMessage) --------------
void FillEdit(HWND frame, WPARAM extra) {
  HWND edit = GetDlgItem(frame, kTextEditId);
  if (edit == nullptr) {
    edit =
        CreateWindowExW(0, L"EDIT", kEditCaption, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 40, 200, 24, frame,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextEditId)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // no limit below what the tests put in
  }
  const std::wstring text = kEditText + std::wstring(static_cast<std::size_t>(extra), L'z');
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}
// ---- End of the edit -------------------------------------------------------------------
// ---- Windows named by locators, and a window of one colour (kLocateSceneMessage, kPaintMessage)
HWND MakeWithId(const wchar_t* cls, const wchar_t* caption, HWND parent, int id) {
  return CreateWindowExW(0, cls, caption, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void MakeLocateScene() {
  for (const wchar_t* caption : kLocateCaptions) {
    const HWND top = Make(kLocateClass, caption);
    MakeWithId(L"EDIT", L"", top, kLocateEditId);
    MakeWithId(L"BUTTON", L"First", top, 0);
    MakeWithId(L"BUTTON", L"Second", top, 0);
    MakeWithId(L"BUTTON", L"Deep", MakeWithId(L"STATIC", L"", top, 0), kLocateDeepId);
  }
}

LRESULT CALLBACK PaintedProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND || msg == WM_PAINT) {
    PAINTSTRUCT paint{};
    const bool painting = msg == WM_PAINT;
    const HDC dc = painting ? BeginPaint(window, &paint) : reinterpret_cast<HDC>(wParam);
    RECT client{};
    GetClientRect(window, &client);
    const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    if (painting) EndPaint(window, &paint);
    return painting ? 0 : 1;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

void ShowPainted(COLORREF colour, LPARAM place) {
  static HWND painted = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintedProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kPaintedClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kPaintedClass, L"Painted", WS_POPUP, 0, 0, kPaintedWidth, kPaintedHeight, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  }();
  SetWindowLongPtrW(painted, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  const int x = static_cast<short>(LOWORD(place)), y = static_cast<short>(HIWORD(place));
  SetWindowPos(painted, HWND_TOP, x, y, kPaintedWidth, kPaintedHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  RedrawWindow(painted, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
// ---- End of windows named by locators -------------------------------------------------

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  AddVectoredExceptionHandler(1, CountAccessViolation);
  for (const wchar_t* cls : {kFrameClass, kPanelClass, kUnicodeClass, kBracketsClass, kEmptyClass, kImeClass,
                             kLongClass, kManyClass, kBurstClass}) {
    Register(cls);
  }
  Register(kLocateClass);
  if (argc >= 3 && std::wcscmp(argv[1], L"--many") == 0) {
    const long count = std::wcstol(argv[2], nullptr, 10);
    bool shown = false;
    long shownEvery = 0;  // --shown-every K: only every K-th is shown
    for (int i = 3; i < argc; ++i) {
      shown = shown || std::wcscmp(argv[i], L"--shown") == 0;
      if (std::wcscmp(argv[i], L"--shown-every") == 0 && i + 1 < argc) shownEvery = std::wcstol(argv[i + 1], nullptr, 10);
    }
    for (long i = 0; i < count; ++i) {
      if (shown || (shownEvery > 0 && i % shownEvery == 0)) {
        // Ordinary application windows, cascaded on the right of a 1280-pixel screen, clear
        // of where the benchmarks put the program and their own windows.
        CreateWindowExW(0, kManyClass, (L"Bench window " + std::to_wstring(i)).c_str(),
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 780 + (i % 20) * 10, (i % 40) * 10, 300, 200, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
      } else {
        Make(kManyClass, i % 3 == 2 ? std::wstring() : L"Bench window " + std::to_wstring(i));
      }
    }
  } else {
    Make(kUnicodeClass, kUnicodeCaption);
    Make(kEmptyClass, L"");
    Make(kBracketsClass, kBracketsCaption);
    Make(kImeClass, kImeCaption);
    Make(kLongClass, kLongCaption);
  }
  if (argc >= 2 && std::wcscmp(argv[1], L"--echo") == 0) MakeEchoWindow();
  if (argc >= 3 && std::wcscmp(argv[1], L"--props") == 0) {
    propsReportPath = argv[2];
    MakePropsWindow();
  }
  MakeBenchWindows(argc, argv);
  HWND frame = Make(kFrameClass, kFrameCaption);
  HWND panel = Make(kPanelClass, L"", frame);
  Make(L"BUTTON", kGoCaption, panel, BS_PUSHBUTTON);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // --- A target that stops answering (commands tests): see kHangMessage. ---
    if (msg.message == kHangMessage) {
      Sleep(static_cast<DWORD>(msg.wParam));
      continue;
    }
    // --- end ---
    if (HandleBurst(msg)) continue;
    if (msg.message == kFillEditMessage) {
      FillEdit(frame, msg.wParam);
      continue;
    }
    if (msg.message == kLocateSceneMessage) {
      MakeLocateScene();
      continue;
    }
    if (msg.message == kPaintMessage) {
      ShowPainted(static_cast<COLORREF>(msg.wParam), msg.lParam);
      continue;
    }
    if (msg.message == kGroupSceneMessage) {
      MakeGroupScene();
      continue;
    }
    if (msg.message == kSlowControlsMessage) {
      MakeSlowWindows(msg.wParam, msg.lParam);
      continue;
    }
    if (msg.message == kSendMadeUpAddressesMessage) {
      SendMadeUpAddresses();
      continue;
    }
    if (msg.message == kSetOwnTextMessage) {
      const HWND window = reinterpret_cast<HWND>(msg.wParam);
      SetWindowTextW(window, (kOwnText + std::wstring(static_cast<std::size_t>(msg.lParam), L'y')).c_str());
      wchar_t start[8];
      GetWindowTextW(window, start, 8);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
