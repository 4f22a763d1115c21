// Orvane.exe as a user starts it: its window, and the resources it carries.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/FormLayout.h"
#include "common/Raii.h"

namespace {

std::wstring ProgramPath() {
  wchar_t buffer[MAX_PATH * 2] = L"";
  GetEnvironmentVariableW(L"ORVANE_EXE", buffer, MAX_PATH * 2);
  return buffer;
}

std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

// Ends the started program by its handle when the test ends, passed or failed.
struct RunningProgram {
  orvane::UniqueHandle process;
  ~RunningProgram() {
    if (process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process.Get(), 1);
      WaitForSingleObject(process.Get(), 10000);
    }
  }
};

TEST(Program, StartsShowsItsWindowWithTheDesktopListedAndCloses) {
  const std::wstring path = ProgramPath();
  ASSERT_FALSE(path.empty()) << "ORVANE_EXE is not set";
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  CloseHandle(process.hThread);
  RunningProgram running{orvane::UniqueHandle(process.hProcess)};
  HWND main = nullptr;
  for (int i = 0; i < 400 && !(main && IsWindowVisible(main)); ++i) {
    main = FindWindowW(L"TOrvane", L"Orvane");
    Sleep(50);
  }
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(IsWindowVisible(main));
  // The first control in tab order has the focus.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  HWND refresh = FindWindowExW(main, nullptr, L"Button", L"Refresh List");
  for (int i = 0; i < 40 && gui.hwndFocus != refresh; ++i) {
    GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui);
    if (gui.hwndFocus != refresh) Sleep(50);
  }
  EXPECT_EQ(gui.hwndFocus, refresh);
  HWND tree = FindWindowExW(main, nullptr, WC_TREEVIEWW, nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_GT(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(IsWindowVisible(tree));
  // Laid out for the display's DPI: the manifest makes the program DPI aware.
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, orvane::ScaleForDpi(orvane::kDesignClient.width, orvane::testing::ExpectedDpi()));
  EXPECT_EQ(client.bottom, orvane::ScaleForDpi(orvane::kDesignClient.height, orvane::testing::ExpectedDpi()));

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

TEST(Program, CarriesItsVersionRecordIconAndManifest) {
  const std::wstring path = ProgramPath();
  DWORD ignored = 0;
  std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  struct Field {
    const wchar_t* name;
    const wchar_t* value;
  } fields[] = {{L"CompanyName", L"Vorl"},    {L"FileDescription", L"Orvane"},      {L"FileVersion", L"1.0.0.0"},
                {L"InternalName", L"Orvane"}, {L"OriginalFilename", L"Orvane.exe"}, {L"ProductName", L"Orvane"},
                {L"ProductVersion", L"1.0"}};
  for (const Field& f : fields)
    EXPECT_EQ(VersionString(info, f.name), f.value) << f.name;

  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  // The icon group: eight square images of 32 bits per pixel.
  HRSRC group = FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = dir + 6 + 14 * i;  // GRPICONDIRENTRY
    EXPECT_EQ(entry[0], entry[1]);
    EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), 32);  // bits per pixel
    sizes.push_back(entry[0]);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 72, 96, 128}));

  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("PerMonitorV2"), std::string::npos);
  FreeLibrary(module);
}

BOOL CALLBACK CollectChild(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// Starts the program; its main window once shown, nullptr when it did not show in 20 s.
HWND StartAndShow(orvane::testing::StartedProcess& program) {
  if (!program.Start(ProgramPath())) return nullptr;
  HWND main = nullptr;
  for (int i = 0; i < 400 && !(main && IsWindowVisible(main)); ++i) {
    main = orvane::testing::TopLevelWindowOf(program.Id(), L"TOrvane");
    if (!(main && IsWindowVisible(main))) Sleep(50);
  }
  return main != nullptr && IsWindowVisible(main) ? main : nullptr;
}

// Anyone on the desktop may post to Orvane's windows. The system refuses to post most
// messages whose parameters are addresses, but not all of them; such a message must not
// reach a window, whose procedure would take the made-up address as its own memory.
TEST(Program, SurvivesPostedMessagesWithMadeUpAddressesInEveryWindow) {
  const orvane::testing::HookAppGuard noHookApp;
  orvane::testing::StartedProcess program;
  const HWND main = StartAndShow(program);
  ASSERT_NE(main, nullptr);
  HWND tree = FindWindowExW(main, nullptr, WC_TREEVIEWW, nullptr);
  ASSERT_NE(tree, nullptr);
  // Every tool window opened: Properties (Alt+Enter on the tree's row), the journal, the log.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  PostMessageW(tree, WM_SYSKEYDOWN, VK_RETURN, 1 << 29);
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(orvane::kShortcutJournal, 1), 0);
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(orvane::kShortcutLogMessages, 1), 0);
  std::vector<HWND> windows;
  for (int i = 0; i < 100 && windows.size() < 4; ++i) {
    Sleep(50);
    windows = orvane::testing::TopLevelWindowsOf(program.Id(), nullptr);
    std::erase_if(windows, [](HWND w) { return !IsWindowVisible(w); });
  }
  ASSERT_GE(windows.size(), 4u) << "the main window, Properties, the journal and the log";
  for (std::size_t i = 0, tops = windows.size(); i < tops; ++i)
    EnumChildWindows(windows[i], CollectChild, reinterpret_cast<LPARAM>(&windows));

  const UINT messages[] = {WM_CREATE,        WM_GETMINMAXINFO, WM_DRAWITEM,       WM_MEASUREITEM,   WM_WINDOWPOSCHANGED,
                           WM_NOTIFY,        WM_STYLECHANGED,  WM_NCCREATE,       WM_NCCALCSIZE,    WM_SIZING,
                           WM_DPICHANGED,    WM_SETTEXT,       WM_GETTEXT,        WM_HELP,          WM_TIMER,
                           TVM_GETITEMW,     LVM_GETITEMW,     LVM_SETITEMTEXTW,  TCM_GETITEMW,     TBM_GETTHUMBRECT,
                           WM_APP + 1,       orvane::kPumpMarkerMessage};
  const LPARAM madeUp = 0x0BADF00D;
  for (HWND window : windows)
    for (UINT message : messages) PostMessageW(window, message, 0x0BADF00D, madeUp);

  // A sent message is taken before posted ones: wait for the queue to have been read.
  // (Under Wine a fault starts the debugger, which keeps the process from answering.)
  Sleep(1500);
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &answer)) << "Orvane stopped answering";
  EXPECT_EQ(WaitForSingleObject(program.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "Orvane ended";
  for (HWND window : windows) EXPECT_TRUE(IsWindow(window));
}

// The system's own modal loops (the save dialog, a message box, the tree's menu) dispatch
// posted messages without passing Orvane's loop: a made-up address posted while one runs
// must not reach a window either.
TEST(Program, SurvivesPostedAddressesWhileEachModalLoopRuns) {
  const orvane::testing::HookAppGuard noHookApp;
  orvane::testing::StartedProcess program;
  const HWND main = StartAndShow(program);
  ASSERT_NE(main, nullptr);
  const HWND tree = FindWindowExW(main, nullptr, WC_TREEVIEWW, nullptr);
  const HWND send = GetDlgItem(main, static_cast<int>(orvane::ControlId::PostM));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(send, nullptr);
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));

  const auto visibleOf = [&](const wchar_t* className) {
    HWND found = nullptr;
    for (int i = 0; i < 200 && found == nullptr; ++i) {
      for (HWND w : orvane::testing::TopLevelWindowsOf(program.Id(), className))
        if (IsWindowVisible(w)) found = w;
      if (found == nullptr) Sleep(50);
    }
    return found;
  };
  struct Loop {
    const char* name;
    std::function<void()> open;
    const wchar_t* windowClass;  // the loop's window, there while it runs
  } loops[] = {
      {"the save dialog", [&] { PostMessageW(main, WM_COMMAND, MAKEWPARAM(orvane::kShortcutSaveSnapshot, 1), 0); },
       L"#32770"},
      {"a message box",  // Send's result
       [&] { PostMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(send), BN_CLICKED), reinterpret_cast<LPARAM>(send)); },
       L"#32770"},
      {"the tree's menu", [&] { PostMessageW(tree, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), -1); }, L"#32768"},
  };
  const LPARAM madeUp = 0x10;
  for (const Loop& loop : loops) {
    SCOPED_TRACE(loop.name);
    loop.open();
    const HWND modal = visibleOf(loop.windowClass);
    ASSERT_NE(modal, nullptr) << "the loop did not start";
    PostMessageW(main, WM_NOTIFY, 0, madeUp);
    PostMessageW(tree, TVM_GETITEMW, 0, madeUp);
    PostMessageW(main, WM_WINDOWPOSCHANGED, 0, madeUp);
    Sleep(1000);
    EXPECT_EQ(WaitForSingleObject(program.Handle(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "Orvane ended";
    EXPECT_TRUE(IsWindow(modal));
    // Closed as the user would: Esc (the menu), Cancel or OK (the dialogs).
    if (std::wstring(loop.windowClass) == L"#32768") {
      PostMessageW(main, WM_CANCELMODE, 0, 0);
      PostMessageW(modal, WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      PostMessageW(modal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    for (int i = 0; i < 100 && IsWindowVisible(modal); ++i) Sleep(50);
    ASSERT_FALSE(IsWindowVisible(modal)) << "the loop did not end";
  }
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &answer)) << "Orvane stopped answering";
}

}  // namespace
