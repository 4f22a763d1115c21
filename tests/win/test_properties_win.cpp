// The Properties window, the tree's context menu, the finder, the highlight frame and the
// status marks, through the real main window against a window of another process that
// reports its own values (orvane_target.exe --props).
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>

#include "FormFixture.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "common/AppError.h"
#include "model/StyleBits.h"
#include "model/WindowLabel.h"
#include "facts/Win32WindowFacts.h"

namespace orvane::testing {
namespace {

// ---- The style tables against the system's headers ----------------------------------

#define ORVANE_NAMED(name) \
  { L## #name, static_cast<std::uint32_t>(name) }

TEST(PropsTables, EveryNameCarriesTheValueTheHeadersGiveIt) {
  const std::map<std::wstring, std::uint32_t> headers = {
      ORVANE_NAMED(WS_POPUP),
      ORVANE_NAMED(WS_CHILD),
      ORVANE_NAMED(WS_MINIMIZE),
      ORVANE_NAMED(WS_VISIBLE),
      ORVANE_NAMED(WS_DISABLED),
      ORVANE_NAMED(WS_CLIPSIBLINGS),
      ORVANE_NAMED(WS_CLIPCHILDREN),
      ORVANE_NAMED(WS_MAXIMIZE),
      ORVANE_NAMED(WS_CAPTION),
      ORVANE_NAMED(WS_BORDER),
      ORVANE_NAMED(WS_DLGFRAME),
      ORVANE_NAMED(WS_VSCROLL),
      ORVANE_NAMED(WS_HSCROLL),
      ORVANE_NAMED(WS_SYSMENU),
      ORVANE_NAMED(WS_THICKFRAME),
      ORVANE_NAMED(WS_GROUP),
      ORVANE_NAMED(WS_TABSTOP),
      ORVANE_NAMED(WS_MINIMIZEBOX),
      ORVANE_NAMED(WS_MAXIMIZEBOX),
      ORVANE_NAMED(WS_EX_DLGMODALFRAME),
      ORVANE_NAMED(WS_EX_NOPARENTNOTIFY),
      ORVANE_NAMED(WS_EX_TOPMOST),
      ORVANE_NAMED(WS_EX_ACCEPTFILES),
      ORVANE_NAMED(WS_EX_TRANSPARENT),
      ORVANE_NAMED(WS_EX_MDICHILD),
      ORVANE_NAMED(WS_EX_TOOLWINDOW),
      ORVANE_NAMED(WS_EX_WINDOWEDGE),
      ORVANE_NAMED(WS_EX_CLIENTEDGE),
      ORVANE_NAMED(WS_EX_CONTEXTHELP),
      ORVANE_NAMED(WS_EX_RIGHT),
      ORVANE_NAMED(WS_EX_RTLREADING),
      ORVANE_NAMED(WS_EX_LEFTSCROLLBAR),
      ORVANE_NAMED(WS_EX_CONTROLPARENT),
      ORVANE_NAMED(WS_EX_STATICEDGE),
      ORVANE_NAMED(WS_EX_APPWINDOW),
      ORVANE_NAMED(WS_EX_LAYERED),
      ORVANE_NAMED(WS_EX_NOINHERITLAYOUT),
      ORVANE_NAMED(WS_EX_NOREDIRECTIONBITMAP),
      ORVANE_NAMED(WS_EX_LAYOUTRTL),
      ORVANE_NAMED(WS_EX_COMPOSITED),
      ORVANE_NAMED(WS_EX_NOACTIVATE),
      ORVANE_NAMED(CS_VREDRAW),
      ORVANE_NAMED(CS_HREDRAW),
      ORVANE_NAMED(CS_DBLCLKS),
      ORVANE_NAMED(CS_OWNDC),
      ORVANE_NAMED(CS_CLASSDC),
      ORVANE_NAMED(CS_PARENTDC),
      ORVANE_NAMED(CS_NOCLOSE),
      ORVANE_NAMED(CS_SAVEBITS),
      ORVANE_NAMED(CS_BYTEALIGNCLIENT),
      ORVANE_NAMED(CS_BYTEALIGNWINDOW),
      ORVANE_NAMED(CS_GLOBALCLASS),
      ORVANE_NAMED(CS_IME),
      ORVANE_NAMED(CS_DROPSHADOW),
      ORVANE_NAMED(BS_PUSHBUTTON),
      ORVANE_NAMED(BS_DEFPUSHBUTTON),
      ORVANE_NAMED(BS_CHECKBOX),
      ORVANE_NAMED(BS_AUTOCHECKBOX),
      ORVANE_NAMED(BS_RADIOBUTTON),
      ORVANE_NAMED(BS_3STATE),
      ORVANE_NAMED(BS_AUTO3STATE),
      ORVANE_NAMED(BS_GROUPBOX),
      ORVANE_NAMED(BS_USERBUTTON),
      ORVANE_NAMED(BS_AUTORADIOBUTTON),
      ORVANE_NAMED(BS_PUSHBOX),
      ORVANE_NAMED(BS_OWNERDRAW),
      ORVANE_NAMED(BS_SPLITBUTTON),
      ORVANE_NAMED(BS_DEFSPLITBUTTON),
      ORVANE_NAMED(BS_COMMANDLINK),
      ORVANE_NAMED(BS_DEFCOMMANDLINK),
      ORVANE_NAMED(BS_LEFTTEXT),
      ORVANE_NAMED(BS_ICON),
      ORVANE_NAMED(BS_BITMAP),
      ORVANE_NAMED(BS_CENTER),
      ORVANE_NAMED(BS_LEFT),
      ORVANE_NAMED(BS_RIGHT),
      ORVANE_NAMED(BS_VCENTER),
      ORVANE_NAMED(BS_TOP),
      ORVANE_NAMED(BS_BOTTOM),
      ORVANE_NAMED(BS_PUSHLIKE),
      ORVANE_NAMED(BS_MULTILINE),
      ORVANE_NAMED(BS_NOTIFY),
      ORVANE_NAMED(BS_FLAT),
      ORVANE_NAMED(ES_LEFT),
      ORVANE_NAMED(ES_CENTER),
      ORVANE_NAMED(ES_RIGHT),
      ORVANE_NAMED(ES_MULTILINE),
      ORVANE_NAMED(ES_UPPERCASE),
      ORVANE_NAMED(ES_LOWERCASE),
      ORVANE_NAMED(ES_PASSWORD),
      ORVANE_NAMED(ES_AUTOVSCROLL),
      ORVANE_NAMED(ES_AUTOHSCROLL),
      ORVANE_NAMED(ES_NOHIDESEL),
      ORVANE_NAMED(ES_OEMCONVERT),
      ORVANE_NAMED(ES_READONLY),
      ORVANE_NAMED(ES_WANTRETURN),
      ORVANE_NAMED(ES_NUMBER),
      ORVANE_NAMED(SS_LEFT),
      ORVANE_NAMED(SS_CENTER),
      ORVANE_NAMED(SS_RIGHT),
      ORVANE_NAMED(SS_ICON),
      ORVANE_NAMED(SS_BLACKRECT),
      ORVANE_NAMED(SS_GRAYRECT),
      ORVANE_NAMED(SS_WHITERECT),
      ORVANE_NAMED(SS_BLACKFRAME),
      ORVANE_NAMED(SS_GRAYFRAME),
      ORVANE_NAMED(SS_WHITEFRAME),
      ORVANE_NAMED(SS_USERITEM),
      ORVANE_NAMED(SS_SIMPLE),
      ORVANE_NAMED(SS_LEFTNOWORDWRAP),
      ORVANE_NAMED(SS_OWNERDRAW),
      ORVANE_NAMED(SS_BITMAP),
      ORVANE_NAMED(SS_ENHMETAFILE),
      ORVANE_NAMED(SS_ETCHEDHORZ),
      ORVANE_NAMED(SS_ETCHEDVERT),
      ORVANE_NAMED(SS_ETCHEDFRAME),
      ORVANE_NAMED(SS_REALSIZECONTROL),
      ORVANE_NAMED(SS_NOPREFIX),
      ORVANE_NAMED(SS_NOTIFY),
      ORVANE_NAMED(SS_CENTERIMAGE),
      ORVANE_NAMED(SS_RIGHTJUST),
      ORVANE_NAMED(SS_REALSIZEIMAGE),
      ORVANE_NAMED(SS_SUNKEN),
      ORVANE_NAMED(SS_EDITCONTROL),
      ORVANE_NAMED(SS_WORDELLIPSIS),
      ORVANE_NAMED(SS_ENDELLIPSIS),
      ORVANE_NAMED(SS_PATHELLIPSIS),
      ORVANE_NAMED(LBS_NOTIFY),
      ORVANE_NAMED(LBS_SORT),
      ORVANE_NAMED(LBS_NOREDRAW),
      ORVANE_NAMED(LBS_MULTIPLESEL),
      ORVANE_NAMED(LBS_OWNERDRAWFIXED),
      ORVANE_NAMED(LBS_OWNERDRAWVARIABLE),
      ORVANE_NAMED(LBS_HASSTRINGS),
      ORVANE_NAMED(LBS_USETABSTOPS),
      ORVANE_NAMED(LBS_NOINTEGRALHEIGHT),
      ORVANE_NAMED(LBS_MULTICOLUMN),
      ORVANE_NAMED(LBS_WANTKEYBOARDINPUT),
      ORVANE_NAMED(LBS_EXTENDEDSEL),
      ORVANE_NAMED(LBS_DISABLENOSCROLL),
      ORVANE_NAMED(LBS_NODATA),
      ORVANE_NAMED(LBS_NOSEL),
      ORVANE_NAMED(LBS_COMBOBOX),
      ORVANE_NAMED(CBS_SIMPLE),
      ORVANE_NAMED(CBS_DROPDOWN),
      ORVANE_NAMED(CBS_DROPDOWNLIST),
      ORVANE_NAMED(CBS_OWNERDRAWFIXED),
      ORVANE_NAMED(CBS_OWNERDRAWVARIABLE),
      ORVANE_NAMED(CBS_AUTOHSCROLL),
      ORVANE_NAMED(CBS_OEMCONVERT),
      ORVANE_NAMED(CBS_SORT),
      ORVANE_NAMED(CBS_HASSTRINGS),
      ORVANE_NAMED(CBS_NOINTEGRALHEIGHT),
      ORVANE_NAMED(CBS_DISABLENOSCROLL),
      ORVANE_NAMED(CBS_UPPERCASE),
      ORVANE_NAMED(CBS_LOWERCASE),
      ORVANE_NAMED(SBS_VERT),
      ORVANE_NAMED(SBS_TOPALIGN),
      ORVANE_NAMED(SBS_BOTTOMALIGN),
      ORVANE_NAMED(SBS_SIZEBOX),
      ORVANE_NAMED(SBS_SIZEGRIP),
      ORVANE_NAMED(TVS_HASBUTTONS),
      ORVANE_NAMED(TVS_HASLINES),
      ORVANE_NAMED(TVS_LINESATROOT),
      ORVANE_NAMED(TVS_EDITLABELS),
      ORVANE_NAMED(TVS_DISABLEDRAGDROP),
      ORVANE_NAMED(TVS_SHOWSELALWAYS),
      ORVANE_NAMED(TVS_RTLREADING),
      ORVANE_NAMED(TVS_NOTOOLTIPS),
      ORVANE_NAMED(TVS_CHECKBOXES),
      ORVANE_NAMED(TVS_TRACKSELECT),
      ORVANE_NAMED(TVS_SINGLEEXPAND),
      ORVANE_NAMED(TVS_INFOTIP),
      ORVANE_NAMED(TVS_FULLROWSELECT),
      ORVANE_NAMED(TVS_NOSCROLL),
      ORVANE_NAMED(TVS_NONEVENHEIGHT),
      ORVANE_NAMED(TVS_NOHSCROLL),
      ORVANE_NAMED(LVS_ICON),
      ORVANE_NAMED(LVS_REPORT),
      ORVANE_NAMED(LVS_SMALLICON),
      ORVANE_NAMED(LVS_LIST),
      ORVANE_NAMED(LVS_SINGLESEL),
      ORVANE_NAMED(LVS_SHOWSELALWAYS),
      ORVANE_NAMED(LVS_SORTASCENDING),
      ORVANE_NAMED(LVS_SORTDESCENDING),
      ORVANE_NAMED(LVS_SHAREIMAGELISTS),
      ORVANE_NAMED(LVS_NOLABELWRAP),
      ORVANE_NAMED(LVS_AUTOARRANGE),
      ORVANE_NAMED(LVS_EDITLABELS),
      ORVANE_NAMED(LVS_OWNERDRAWFIXED),
      ORVANE_NAMED(LVS_ALIGNLEFT),
      ORVANE_NAMED(LVS_OWNERDATA),
      ORVANE_NAMED(LVS_NOSCROLL),
      ORVANE_NAMED(LVS_NOCOLUMNHEADER),
      ORVANE_NAMED(LVS_NOSORTHEADER),
      ORVANE_NAMED(TCS_SCROLLOPPOSITE),
      ORVANE_NAMED(TCS_BOTTOM),
      ORVANE_NAMED(TCS_MULTISELECT),
      ORVANE_NAMED(TCS_FLATBUTTONS),
      ORVANE_NAMED(TCS_FORCEICONLEFT),
      ORVANE_NAMED(TCS_FORCELABELLEFT),
      ORVANE_NAMED(TCS_HOTTRACK),
      ORVANE_NAMED(TCS_VERTICAL),
      ORVANE_NAMED(TCS_BUTTONS),
      ORVANE_NAMED(TCS_MULTILINE),
      ORVANE_NAMED(TCS_FIXEDWIDTH),
      ORVANE_NAMED(TCS_RAGGEDRIGHT),
      ORVANE_NAMED(TCS_FOCUSONBUTTONDOWN),
      ORVANE_NAMED(TCS_OWNERDRAWFIXED),
      ORVANE_NAMED(TCS_TOOLTIPS),
      ORVANE_NAMED(TCS_FOCUSNEVER),
      ORVANE_NAMED(TBS_AUTOTICKS),
      ORVANE_NAMED(TBS_VERT),
      ORVANE_NAMED(TBS_TOP),
      ORVANE_NAMED(TBS_BOTH),
      ORVANE_NAMED(TBS_NOTICKS),
      ORVANE_NAMED(TBS_ENABLESELRANGE),
      ORVANE_NAMED(TBS_FIXEDLENGTH),
      ORVANE_NAMED(TBS_NOTHUMB),
      ORVANE_NAMED(TBS_TOOLTIPS),
      ORVANE_NAMED(TBS_REVERSED),
      ORVANE_NAMED(TBS_DOWNISLEFT),
      ORVANE_NAMED(TBS_NOTIFYBEFOREMOVE),
      ORVANE_NAMED(TBS_TRANSPARENTBKGND),
      ORVANE_NAMED(PBS_SMOOTH),
      ORVANE_NAMED(PBS_VERTICAL),
      ORVANE_NAMED(PBS_MARQUEE),
      ORVANE_NAMED(PBS_SMOOTHREVERSE),
      ORVANE_NAMED(CCS_TOP),
      ORVANE_NAMED(CCS_NOMOVEY),
      ORVANE_NAMED(CCS_BOTTOM),
      ORVANE_NAMED(CCS_NORESIZE),
      ORVANE_NAMED(CCS_NOPARENTALIGN),
      ORVANE_NAMED(CCS_ADJUSTABLE),
      ORVANE_NAMED(CCS_NODIVIDER),
      ORVANE_NAMED(CCS_VERT),
      ORVANE_NAMED(SBARS_SIZEGRIP),
      ORVANE_NAMED(SBARS_TOOLTIPS),
      ORVANE_NAMED(TBSTYLE_TOOLTIPS),
      ORVANE_NAMED(TBSTYLE_WRAPABLE),
      ORVANE_NAMED(TBSTYLE_ALTDRAG),
      ORVANE_NAMED(TBSTYLE_FLAT),
      ORVANE_NAMED(TBSTYLE_LIST),
      ORVANE_NAMED(TBSTYLE_CUSTOMERASE),
      ORVANE_NAMED(TBSTYLE_REGISTERDROP),
      ORVANE_NAMED(TBSTYLE_TRANSPARENT),
      ORVANE_NAMED(RBS_TOOLTIPS),
      ORVANE_NAMED(RBS_VARHEIGHT),
      ORVANE_NAMED(RBS_BANDBORDERS),
      ORVANE_NAMED(RBS_FIXEDORDER),
      ORVANE_NAMED(RBS_REGISTERDROP),
      ORVANE_NAMED(RBS_AUTOSIZE),
      ORVANE_NAMED(RBS_VERTICALGRIPPER),
      ORVANE_NAMED(RBS_DBLCLKTOGGLE),
      ORVANE_NAMED(UDS_WRAP),
      ORVANE_NAMED(UDS_SETBUDDYINT),
      ORVANE_NAMED(UDS_ALIGNRIGHT),
      ORVANE_NAMED(UDS_ALIGNLEFT),
      ORVANE_NAMED(UDS_AUTOBUDDY),
      ORVANE_NAMED(UDS_ARROWKEYS),
      ORVANE_NAMED(UDS_HORZ),
      ORVANE_NAMED(UDS_NOTHOUSANDS),
      ORVANE_NAMED(UDS_HOTTRACK),
  };
  auto check = [&](std::span<const StyleBit> bits) {
    for (const StyleBit& bit : bits) {
      auto found = headers.find(std::wstring(bit.name));
      ASSERT_NE(found, headers.end()) << std::wstring(bit.name);
      EXPECT_EQ(bit.value, found->second) << std::wstring(bit.name);
    }
  };
  check(WindowStyleBits());
  check(ExtendedStyleBits());
  check(ClassStyleBits());
  for (const ControlStyles& control : AllControlStyles())
    check(control.bits);
}

// ---- What the target says of itself ---------------------------------------------------

std::wstring ReportPath() {
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"orvane_props_report_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
}

// Asks the target's window to write its report and reads it back.
std::map<std::wstring, std::wstring> Report(HWND window) {
  const std::wstring path = ReportPath();
  DeleteFileW(path.c_str());
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, kPropsReportMessage, 0, 0, SMTO_NORMAL, 5000, &answer);
  std::map<std::wstring, std::wstring> report;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return report;
  std::string bytes(65536, '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  std::wstring text(bytes.size(), L'\0');
  text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                           text.data(), static_cast<int>(text.size()))));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    const std::size_t equals = line.find(L'=');
    if (equals != std::wstring::npos) report[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return report;
}

RECT RectOf(const std::wstring& text) {
  RECT r{};
  std::swscanf(text.c_str(), L"%ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

std::wstring RectText(const RECT& r) {
  return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L") - (" + std::to_wstring(r.right) + L", " +
         std::to_wstring(r.bottom) + L"), " + std::to_wstring(r.right - r.left) + L" x " +
         std::to_wstring(r.bottom - r.top);
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Every item of the tree, a node before its children.
template <typename Visit>
void ForEachItem(HWND tree, Visit visit) {
  HTREEITEM item = TreeView_GetRoot(tree);
  while (item != nullptr) {
    visit(item);
    HTREEITEM next = TreeView_GetChild(tree, item);
    while (next == nullptr && item != nullptr) {
      next = TreeView_GetNextSibling(tree, item);
      if (next == nullptr) item = TreeView_GetParent(tree, item);
    }
    item = next;
  }
}

std::wstring ItemLabel(HWND tree, HTREEITEM item) {
  wchar_t buffer[1024] = L"";
  TVITEMW tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = 1024;
  TreeView_GetItem(tree, &tv);
  return buffer;
}

HTREEITEM ItemOf(HWND tree, HWND window) {
  HTREEITEM found = nullptr;
  const std::wstring wanted = HandleText(FromHwnd(window));
  ForEachItem(tree, [&](HTREEITEM item) {
    if (found == nullptr && HandleTextOfLabel(ItemLabel(tree, item)) == wanted) found = item;
  });
  return found;
}

// Presses keys as a user does, from a helper thread, once a pop-up menu is open.
// The text on the clipboard; empty when there is none.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

class MenuPresser {
 public:
  explicit MenuPresser(std::vector<WORD> keys) : keys_(std::move(keys)) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~MenuPresser() {
    stop_ = true;
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
  }
  bool Pressed() const { return pressed_; }

 private:
  static DWORD WINAPI Run(LPVOID self) {
    auto* presser = static_cast<MenuPresser*>(self);
    for (int i = 0; i < 500 && !presser->stop_; ++i) {
      HWND menu = FindWindowW(L"#32768", nullptr);
      if (menu != nullptr && IsWindowVisible(menu)) {
        Sleep(100);
        for (WORD key : presser->keys_) {
          INPUT input[2] = {Key(key, false), Key(key, true)};
          SendInput(2, input, sizeof(INPUT));
          Sleep(50);
        }
        presser->pressed_ = true;
        return 0;
      }
      Sleep(20);
    }
    return 0;
  }
  std::vector<WORD> keys_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stop_{false}, pressed_{false};
};

// While a pop-up menu of this thread is open: the tree is listed again and looked at for
// the menu's window, then the menu is closed.
struct OpenMenuLook {
  TOrvane* form = nullptr;
  HWND menuWindow = nullptr;
  bool listed = true;
};
OpenMenuLook* openMenuLook = nullptr;

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM found) {
  wchar_t cls[16] = L"";
  GetClassNameW(window, cls, 16);
  if (std::wstring(cls) == L"#32768" && IsWindowVisible(window)) *reinterpret_cast<HWND*>(found) = window;
  return TRUE;
}

void CALLBACK LookWhileTheMenuIsOpen(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  OpenMenuLook& look = *openMenuLook;
  EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&look.menuWindow));
  look.form->RefBtnClick();
  look.listed = look.menuWindow == nullptr || ItemOf(look.form->treePanel.Lst.Handle(), look.menuWindow) != nullptr;
  EndMenu();
}

class PropsWin : public FormTest {
 protected:
  static void SetUpTestSuite() {
    FormTest::SetUpTestSuite();
    // Without a window manager Wine draws a window's caption and frame itself only when
    // told to; the target, started after this, then has a non-client area to lose.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"Decorated", REG_SZ, L"N", 4);
  }
  static void TearDownTestSuite() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"Decorated");
  }
  void SetUp() override {
    FormTest::SetUp();
    target = std::make_unique<TargetProcess>(L"--props \"" + ReportPath() + L"\"");
    props = target->TopLevel(kPropsClass);
    ASSERT_NE(props, nullptr);
    button = FindWindowExW(props, nullptr, L"Button", kPropsButtonCaption);
    ASSERT_NE(button, nullptr);
    // Clear of the main window, also at 144 pixels per inch, and of the Properties window.
    SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(props, nullptr, 900, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowActive();
    form->RefBtnClick();
    Drain();
  }
  void TearDown() override {
    target.reset();
    FormTest::TearDown();
  }

  void PumpFor(DWORD milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
  }

  PropertiesWindow& Properties() { return form->tools.Properties(); }

  // Opens the Properties window on a window, out of the way of the target.
  void Open(HWND window) {
    form->tools.OpenProperties(FromHwnd(window));
    SetWindowPos(Properties().Handle(), nullptr, 600, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Drain();
  }

  int RowIndex(const std::wstring& name) {
    const auto& rows = Properties().Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].name == name) return static_cast<int>(i);
    return -1;
  }
  PropertyRow Row(const std::wstring& name) {
    const int index = RowIndex(name);
    if (index >= 0) return Properties().Rows()[static_cast<std::size_t>(index)];
    PropertyRow missing;
    missing.name = name;
    missing.value = L"<no such row>";
    return missing;
  }
  // What the list shows in a cell, as the user reads it.
  std::wstring Cell(int index, int column) {
    wchar_t buffer[1024] = L"";
    ListView_GetItemText(Properties().List(), index, column, buffer, 1024);
    return buffer;
  }
  // A click on the row's check box: the list flips its state image and notifies.
  void ClickCheck(const std::wstring& name) {
    const int index = RowIndex(name);
    ASSERT_GE(index, 0) << name;
    const bool checked = ListView_GetCheckState(Properties().List(), index) != 0;
    ListView_SetCheckState(Properties().List(), index, checked ? FALSE : TRUE);
    Drain();
  }

  // Presses the finder's crosshair, drags it to the screen point in eight steps until the
  // window `reached` shows, then lets go (or presses Esc first).
  void DragFinder(POINT over, WindowHandle reached, bool escape) {
    POINT start{6 + 16, 6 + 16};  // the crosshair's middle, at 96 ppi
    start.x = MulDiv(start.x, GetDpiForWindow(Properties().Handle()), 96);
    start.y = start.x;
    ClientToScreen(Properties().Handle(), &start);
    SetCursorPos(start.x, start.y);
    PumpFor(100);
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &down, sizeof down);
    PumpUntil([&] { return Properties().Finding(); }, 3000);
    for (int step = 1; step <= 8; ++step) {
      SetCursorPos(start.x + (over.x - start.x) * step / 8, start.y + (over.y - start.y) * step / 8);
      INPUT move{};
      move.type = INPUT_MOUSE;
      move.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &move, sizeof move);
      PumpFor(60);
    }
    PumpUntil([&] { return Properties().Shown() == reached; }, 3000);
    if (escape) {
      INPUT esc[2] = {Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)};
      SendInput(2, esc, sizeof(INPUT));
      PumpUntil([&] { return !Properties().Finding(); }, 3000);
    }
    INPUT up{};
    up.type = INPUT_MOUSE;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &up, sizeof up);
    PumpFor(300);
  }

  std::unique_ptr<TargetProcess> target;
  HWND props = nullptr;
  HWND button = nullptr;
};

TEST_F(PropsWin, EveryValueShownMatchesWhatTheTargetSaysOfItself) {
  Open(props);
  const auto report = Report(props);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(Row(L"Handle").value, HandleText(FromHwnd(props)) + L" (" + HexText(FromHwnd(props) & 0xFFFFFFFF) + L")");
  EXPECT_EQ(Row(L"Caption").value, kPropsCaption);
  EXPECT_EQ(Row(L"Class").value, kPropsClass);
  EXPECT_EQ(Row(L"Class atom").value.substr(0, report.at(L"atom").size() + 1), report.at(L"atom") + L" ");
  // Pointer-sized values at the target's width; a 32-bit Orvane, which could read a 64-bit
  // target's only cut, says so instead.
  const int digits = report.at(L"bits") == L"64" ? 16 : 8;
  const bool cut = sizeof(void*) == 4 && digits == 16;
  const std::wstring cutText = std::wstring(kUnavailablePrefix) + kCutValueReason;
  EXPECT_EQ(Row(L"Instance").value, cut ? cutText : HexText(std::stoull(report.at(L"instance")), digits));
  EXPECT_EQ(Row(L"Window rectangle").value, RectText(RectOf(report.at(L"window"))));
  EXPECT_EQ(Row(L"Client rectangle").value, RectText(RectOf(report.at(L"client"))));
  EXPECT_EQ(Row(L"Process id").value, report.at(L"pid"));
  EXPECT_EQ(Row(L"Thread id").value, report.at(L"tid"));
  EXPECT_EQ(Lower(Row(L"Image path").value), Lower(report.at(L"image")));
  EXPECT_EQ(Row(L"Bits").value, report.at(L"bits") + L"-bit");
  EXPECT_EQ(Row(L"DPI").value, report.at(L"dpi"));
  const auto style = static_cast<std::uint32_t>(std::stoul(report.at(L"style")));
  EXPECT_EQ(Row(L"Style").value, HexText(style) + L" " + DecodeWindowStyle(style, kPropsClass));
  EXPECT_EQ(Row(L"Extended style").value.substr(0, 10), HexText(std::stoul(report.at(L"exstyle"))));
  EXPECT_EQ(Row(L"Parent").value, L"none");
  EXPECT_EQ(Row(L"Top-level window").link, FromHwnd(props));
  EXPECT_EQ(Row(L"Responding").value, L"yes");
  EXPECT_EQ(Row(std::wstring(L"Property ") + kPropsPropertyName).value, cut ? cutText : HexText(42, digits));
  // What the system refuses is said to be unavailable, with its reason.
  for (const wchar_t* refused : {L"Window procedure", L"Cloaked"}) {
    EXPECT_EQ(Row(refused).value.rfind(kUnavailablePrefix, 0), 0u) << refused << L": " << Row(refused).value;
    EXPECT_GT(Row(refused).value.size(), std::wstring(kUnavailablePrefix).size());
  }
  // The list shows the rows as they are.
  const int caption = RowIndex(L"Caption");
  EXPECT_EQ(Cell(caption, 1), kPropsCaption);

  // The button: its parent is a link to the window, its own bits decoded.
  Open(button);
  EXPECT_EQ(Row(L"Window id").value, std::to_wstring(kPropsButtonId));
  EXPECT_EQ(Row(L"Parent").link, FromHwnd(props));
  EXPECT_TRUE(Row(L"  BS_PUSHBUTTON").on);
  EXPECT_EQ(std::to_wstring(FromHwnd(button) & 0xFFFFFFFF), report.at(L"button"));
  // Activating the parent's row selects the parent in the tree.
  const int parent = RowIndex(L"Parent");
  ListView_SetItemState(Properties().List(), parent, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetForegroundWindow(Properties().Handle());
  SetActiveWindow(Properties().Handle());
  SetFocus(Properties().List());
  INPUT enter[2] = {Key(VK_RETURN, false), Key(VK_RETURN, true)};
  SendInput(2, enter, sizeof(INPUT));
  EXPECT_TRUE(PumpUntil([&] { return form->treePanel.tree.SelectedHandle() == FromHwnd(props); }));
}

// A control's text is read on a worker: opening shows "reading..." without waiting for the
// window's program, then the text; a hung program's text says so after a second.
TEST_F(PropsWin, TheTextRowIsReadOnAWorkerAndSaysWhenTheProgramDoesNotAnswer) {
  const HWND edit = target->FilledEdit();
  ASSERT_NE(edit, nullptr);
  form->tools.OpenProperties(FromHwnd(edit));
  EXPECT_EQ(Row(L"Text").value, kTextReading);
  ASSERT_TRUE(PumpUntil([&] { return Row(L"Text").value != kTextReading; }));
  EXPECT_EQ(Row(L"Text").value, kEditText);
  EXPECT_EQ(Cell(RowIndex(L"Text"), 1), kEditText);

  Hang(target->Frame(), 4000, kHangMessage);
  Properties().Follow(FromHwnd(target->Frame()));
  Properties().Follow(FromHwnd(edit));
  EXPECT_EQ(Row(L"Text").value, kTextReading);
  ASSERT_TRUE(PumpUntil([&] { return Row(L"Text").value != kTextReading; }));
  EXPECT_EQ(Row(L"Text").value, std::wstring(kUnavailablePrefix) + kTextNoAnswer);
}

TEST_F(PropsWin, SwitchingTheCaptionOffReachesTheTargetAndItsClientGrows) {
  Open(props);
  const auto before = Report(props);
  const RECT clientBefore = RectOf(before.at(L"client"));
  ASSERT_TRUE(Row(L"  WS_CAPTION").on);
  ClickCheck(L"  WS_CAPTION");
  const auto after = Report(props);
  EXPECT_GT(std::stoi(after.at(L"stylechanged")), std::stoi(before.at(L"stylechanged")));
  EXPECT_EQ(std::stoul(after.at(L"style")) & WS_CAPTION, 0u);
  const RECT clientAfter = RectOf(after.at(L"client"));
  EXPECT_GT(clientAfter.bottom - clientAfter.top, clientBefore.bottom - clientBefore.top);
  // The list shows what the window now has, with no note: the bit took.
  EXPECT_FALSE(Row(L"  WS_CAPTION").on);
  EXPECT_EQ(Row(L"  WS_CAPTION").note, L"");
  EXPECT_EQ(Row(L"Client rectangle").value, RectText(clientAfter));
  // And back.
  ClickCheck(L"  WS_CAPTION");
  EXPECT_NE(std::stoul(Report(props).at(L"style")) & WS_CAPTION, 0u);
  EXPECT_TRUE(Row(L"  WS_CAPTION").on);
}

TEST_F(PropsWin, TopmostOnAndOffThroughTheZOrder) {
  Open(props);
  ClickCheck(L"  WS_EX_TOPMOST");
  EXPECT_NE(GetWindowLongPtrW(props, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_TRUE(Row(L"  WS_EX_TOPMOST").on);
  ClickCheck(L"  WS_EX_TOPMOST");
  EXPECT_EQ(GetWindowLongPtrW(props, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_FALSE(Row(L"  WS_EX_TOPMOST").on);
  EXPECT_EQ(Row(L"  WS_EX_TOPMOST").note, L"");
}

TEST_F(PropsWin, VisibleAndEnabledGoThroughTheStateCommandsAndTheMainWindowFollows) {
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(props));
  Drain();
  ASSERT_TRUE(form->statePanel.WVis.Checked());
  Open(props);
  ClickCheck(L"  WS_DISABLED");
  EXPECT_FALSE(IsWindowEnabled(props));
  EXPECT_TRUE(Row(L"  WS_DISABLED").on);
  EXPECT_FALSE(form->statePanel.WEn.Checked());
  // Hiding is asynchronous: the list shows it once the target has done it.
  ClickCheck(L"  WS_VISIBLE");
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(props) && !Row(L"  WS_VISIBLE").on; }));
  EXPECT_TRUE(PumpUntil([&] { return Row(L"  WS_VISIBLE").note.empty(); }));
  EXPECT_FALSE(form->statePanel.WVis.Checked());
  ClickCheck(L"  WS_VISIBLE");
  ClickCheck(L"  WS_DISABLED");
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(props) && IsWindowEnabled(props); }));
}

TEST_F(PropsWin, ABitThatDoesNotTakeIsShownSoAndAControlsOwnBitIsWrittenWithANote) {
  Open(props);
  ClickCheck(L"  WS_EX_ACCEPTFILES");  // the target keeps it off
  EXPECT_EQ(GetWindowLongPtrW(props, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  EXPECT_FALSE(Row(L"  WS_EX_ACCEPTFILES").on);
  EXPECT_EQ(Row(L"  WS_EX_ACCEPTFILES").note, kNoteNotTaken);
  EXPECT_EQ(Cell(RowIndex(L"  WS_EX_ACCEPTFILES"), 2), kNoteNotTaken);
  EXPECT_EQ(ListView_GetCheckState(Properties().List(), RowIndex(L"  WS_EX_ACCEPTFILES")), 0u);

  Open(button);
  ClickCheck(L"  BS_FLAT");
  EXPECT_NE(GetWindowLongPtrW(button, GWL_STYLE) & BS_FLAT, 0);
  EXPECT_TRUE(Row(L"  BS_FLAT").on);
  EXPECT_EQ(Row(L"  BS_FLAT").note, kNoteCreationOnly);
}

TEST_F(PropsWin, FinderDragOverAChildControlSelectsItAndEscCancels) {
  Open(props);
  RECT onto{};
  GetWindowRect(button, &onto);
  const POINT over{(onto.left + onto.right) / 2, (onto.top + onto.bottom) / 2};
  auto drag = [&](bool escape) { DragFinder(over, FromHwnd(button), escape); };

  // While dragging the frame surrounds the window and its properties show live.
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(props));
  Drain();
  drag(true);
  EXPECT_FALSE(Properties().Finding());
  EXPECT_EQ(Properties().Shown(), FromHwnd(props));  // Esc: back to where it was
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(props));
  EXPECT_FALSE(form->tools.Highlight().IsShown());

  drag(false);
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(button));
  EXPECT_EQ(Properties().Shown(), FromHwnd(button));
  EXPECT_EQ(Row(L"Class").value, L"Button");
  // The node was revealed under its top-level window's node.
  const HTREEITEM item = TreeView_GetSelection(form->treePanel.Lst.Handle());
  EXPECT_EQ(HandleTextOfLabel(ItemLabel(form->treePanel.Lst.Handle(), TreeView_GetParent(form->treePanel.Lst.Handle(), item))),
            HandleText(FromHwnd(props)));
}

// Passing over windows, the list shows each from its top (which window it is), even where
// the user had scrolled down and the next window has as many rows.
TEST_F(PropsWin, TheFinderShowsEachWindowFromTheTopOfTheList) {
  TargetProcess second(L"--props \"" + ReportPath() + L"\"");
  const HWND other = second.TopLevel(kPropsClass);
  ASSERT_NE(other, nullptr);
  Open(props);
  // Bottom left, above every other window, whatever the DPI makes of their sizes.
  RECT frame{};
  GetWindowRect(other, &frame);
  SetWindowPos(other, HWND_TOPMOST, 10, GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top) - 10, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
  const std::size_t rows = Properties().Rows().size();
  ListView_EnsureVisible(Properties().List(), static_cast<int>(rows) - 1, FALSE);
  ASSERT_GT(ListView_GetTopIndex(Properties().List()), 0);

  RECT client{};
  GetClientRect(other, &client);
  POINT corner{client.right - 4, client.bottom - 4};  // clear of its button
  ClientToScreen(other, &corner);
  DragFinder(corner, FromHwnd(other), false);
  EXPECT_EQ(Properties().Shown(), FromHwnd(other));
  EXPECT_EQ(Properties().Rows().size(), rows);  // so the list was filled in place
  EXPECT_EQ(ListView_GetTopIndex(Properties().List()), 0);
}

TEST_F(PropsWin, TabMovesBetweenItsControlsAndEscClosesIt) {
  Open(props);
  const HWND window = Properties().Handle();
  const HWND refresh = GetDlgItem(window, kRefreshId), copyAll = GetDlgItem(window, kCopyAllId);
  ASSERT_TRUE(refresh && copyAll);
  SetForegroundWindow(window);
  PumpUntil([&] { return GetForegroundWindow() == window; }, 3000);
  EXPECT_EQ(GetFocus(), Properties().List());  // activated, the keys have somewhere to go
  auto press = [](WORD key) {
    INPUT keys[2] = {Key(key, false), Key(key, true)};
    SendInput(2, keys, sizeof(INPUT));
  };
  press(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == refresh; }, 3000));
  press(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == copyAll; }, 3000));
  press(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Properties().List(); }, 3000));
  press(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); }, 3000));
  EXPECT_TRUE(IsWindow(window));  // closed is hidden: one window for the run
}

TEST_F(PropsWin, ColumnsKeepTheirWidthAcrossAChangeOfDpi) {
  Open(props);
  const HWND window = Properties().Handle();
  const HWND list = Properties().List();
  ListView_SetColumnWidth(list, 1, 150);  // as the user left it
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  const int widths[2] = {ListView_GetColumnWidth(list, 0), ListView_GetColumnWidth(list, 1)};
  RECT r{};
  GetWindowRect(window, &r);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi * 2, dpi * 2), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), widths[0] * 2);
  EXPECT_EQ(ListView_GetColumnWidth(list, 1), 300);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(ListView_GetColumnWidth(list, 1), 150);
}

TEST_F(PropsWin, CtrlShift3PicksTheWindowUnderThePointer) {
  RECT r{};
  GetWindowRect(button, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  form->tools.PickUnderPointer({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  // The frame flashes on a 250 ms timer: look before a loaded machine's pass of messages.
  EXPECT_TRUE(form->tools.Highlight().IsShown());
  Drain();
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(button));
  EXPECT_TRUE(Properties().IsOpen());
  EXPECT_EQ(Properties().Shown(), FromHwnd(button));
}

// Properties follows what the shown window does while it is open, and F5 (or Refresh)
// reads it again whatever changed.
TEST_F(PropsWin, PropertiesFollowTheShownWindowAndF5ReadsItAgain) {
  Open(props);
  ASSERT_EQ(Row(L"Caption").value, kPropsCaption);
  // Renamed by someone else (a caption pin, the program itself): shown within a second or so,
  // with nobody asking for it.
  const std::wstring renamed = std::wstring(kPropsCaption) + L" (renamed)";
  SetWindowTextW(props, renamed.c_str());
  EXPECT_TRUE(PumpUntil([&] { return Row(L"Caption").value == renamed; }, 5000)) << ::testing::PrintToString(Row(L"Caption").value);

  // A change no look can see: a new window property. F5 in the window reads it again.
  const std::wstring name = std::wstring(L"Property ") + L"OrvaneReadAgain";
  ASSERT_TRUE(SetPropW(props, L"OrvaneReadAgain", reinterpret_cast<HANDLE>(7)));
  PumpFor(1500);
  EXPECT_EQ(Row(name).value, L"<no such row>");
  PostMessageW(Properties().List(), WM_KEYDOWN, VK_F5, 1);
  Drain();
  // The 32-bit run looks at the 64-bit target, whose values it could read only cut.
  EXPECT_EQ(Row(name).value, sizeof(void*) == 4 ? std::wstring(kUnavailablePrefix) + kCutValueReason : HexText(7, 16));
  RemovePropW(props, L"OrvaneReadAgain");
  SendDlgItemMessageW(Properties().Handle(), kRefreshId, BM_CLICK, 0, 0);
  EXPECT_EQ(Row(name).value, L"<no such row>");
  SetWindowTextW(props, kPropsCaption);
}

// The picker goes into the smallest window under the pointer: the button a group box
// frames, not the group box; a static over a panel, not the panel; the group box itself
// only where nothing else is.
TEST_F(PropsWin, ThePickerChoosesTheControlNotTheGroupBoxOrPanelAroundIt) {
  TargetProcess scene;
  PostMessageW(scene.Frame(), kGroupSceneMessage, 0, 0);
  HWND top = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (top = scene.TopLevel(kGroupSceneClass)) != nullptr && IsWindowVisible(top); }));
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const HWND group = FindWindowExW(top, nullptr, L"Button", L"Application settings");
  const HWND add = FindWindowExW(top, nullptr, L"Button", L"Add application...");
  const HWND label = FindWindowExW(top, nullptr, L"Static", L"Label");
  const HWND panel = FindWindowExW(top, nullptr, nullptr, L"Panel");
  const HWND over = FindWindowExW(top, nullptr, L"Static", L"Over the panel");
  ASSERT_TRUE(group && add && label && panel && over);
  ASSERT_EQ(GetWindow(top, GW_CHILD), group) << "the group box is the first sibling";
  const auto at = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(top, &p);
    return p;
  };
  const struct {
    POINT point;
    HWND expected;
    const char* what;
  } cases[] = {{at(100, 72), add, "the button inside the group box"},
               {at(60, 108), label, "the label inside the group box"},
               {at(250, 150), group, "the group box where nothing else is"},
               {at(60, 270), over, "the static over the panel"},
               {at(250, 300), panel, "the panel where nothing else is"}};
  for (const auto& c : cases) EXPECT_EQ(DeepestWindowAt(c.point), c.expected) << c.what;

  // Ctrl+Shift+3 there: the tree and Properties follow.
  form->RefBtnClick();
  Drain();
  form->tools.PickUnderPointer(cases[0].point);
  Drain();
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(add));
}

// Orvane's own menus and tooltips come and go as the user points: never listed in the tree.
TEST_F(PropsWin, OrvanesOwnMenusAndTooltipsAreNeverListed) {
  ASSERT_TRUE(KeepPassingWindowsOutOfTheTree());  // as the program sets it up
  const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                   form->Handle(), nullptr, nullptr, nullptr);
  const HWND popup = CreateWindowExW(0, L"STATIC", L"A lasting pop-up of Orvane's", WS_POPUP, 0, 0, 50, 20,
                                     form->Handle(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(tip && popup);
  form->RefBtnClick();
  Drain();
  EXPECT_EQ(ItemOf(form->treePanel.Lst.Handle(), tip), nullptr);
  EXPECT_NE(ItemOf(form->treePanel.Lst.Handle(), popup), nullptr);  // a window that stays is listed
  DestroyWindow(tip);
  DestroyWindow(popup);

  OpenMenuLook look{form.get()};
  openMenuLook = &look;
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, L"Item");
  SetForegroundWindow(form->Handle());
  SetTimer(form->Handle(), 77, 300, LookWhileTheMenuIsOpen);
  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, 0, form->Handle(), nullptr);
  DestroyMenu(menu);
  openMenuLook = nullptr;
  ASSERT_NE(look.menuWindow, nullptr) << "the menu's window was not found while it was open";
  EXPECT_FALSE(look.listed);
}

TEST_F(PropsWin, HighlightSurroundsTheWindowAndAClickPassesThrough) {
  HighlightFrame& frame = form->tools.Highlight();
  frame.Surround(button);
  Drain();
  RECT under{}, around{};
  GetWindowRect(button, &under);
  ASSERT_TRUE(GetWindowRect(frame.Handle(), &around));
  EXPECT_LT(around.left, under.left);
  EXPECT_LT(around.top, under.top);
  EXPECT_GT(around.right, under.right);
  EXPECT_GT(around.bottom, under.bottom);
  EXPECT_NE(GetWindowLongPtrW(frame.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  // Hit-testing passes over it, also on its red border, and so does the finder.
  const POINT border{around.left + 1, (around.top + around.bottom) / 2};
  EXPECT_NE(WindowFromPoint(border), frame.Handle());
  const POINT inside{(under.left + under.right) / 2, (under.top + under.bottom) / 2};
  EXPECT_EQ(WindowFromPoint(inside), button);
  EXPECT_EQ(DeepestWindowAt(inside), button);
  // It is no window of the tree.
  form->RefBtnClick();
  Drain();
  EXPECT_EQ(ItemOf(form->treePanel.Lst.Handle(), frame.Handle()), nullptr);
  // A click goes to the button under it.
  const int clicks = std::stoi(Report(props).at(L"clicks"));
  SendClick(inside.x, inside.y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  PumpFor(300);
  EXPECT_EQ(std::stoi(Report(props).at(L"clicks")), clicks + 1);
  EXPECT_EQ(GetForegroundWindow() == frame.Handle(), false);
}

TEST_F(PropsWin, ContextMenuActsOnTheRowItWasOpenedOnAndAltEnterOpensProperties) {
  const HWND tree = form->treePanel.Lst.Handle();
  const HTREEITEM item = ItemOf(tree, props);
  ASSERT_NE(item, nullptr);
  TreeView_EnsureVisible(tree, item);
  TreeView_SelectItem(tree,
                      TreeView_GetRoot(tree) == item ? TreeView_GetNextSibling(tree, item) : TreeView_GetRoot(tree));
  Drain();
  RECT r{};
  TreeView_GetItemRect(tree, item, &r, TRUE);
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tree, &at);
  {
    MenuPresser presser({VK_DOWN, VK_RETURN});  // the first item: Properties
    SendClick(at.x, at.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(PumpUntil([&] { return Properties().IsOpen(); }));
    EXPECT_TRUE(presser.Pressed());
  }
  EXPECT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(props));
  EXPECT_EQ(Properties().Shown(), FromHwnd(props));

  // Copy label, from the keyboard (Shift+F10) on the selected row.
  ShowActive();
  SetFocus(tree);
  {
    MenuPresser presser({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    INPUT keys[4] = {Key(VK_SHIFT, false), Key(VK_F10, false), Key(VK_F10, true), Key(VK_SHIFT, true)};
    SendInput(4, keys, sizeof(INPUT));
    PumpUntil([&] { return presser.Pressed(); });
    PumpFor(300);
  }
  const std::wstring copied = ClipboardText();
  EXPECT_EQ(copied, ItemLabel(tree, item));

  // The menu key opens the menu too (Esc closes it).
  ShowActive();
  SetFocus(tree);
  {
    MenuPresser presser({VK_ESCAPE});
    INPUT keys[2] = {Key(VK_APPS, false), Key(VK_APPS, true)};
    SendInput(2, keys, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return presser.Pressed(); }));
    PumpFor(300);
  }

  // Alt+Enter on another row: its properties.
  Properties().Follow(0);
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(target->Frame()));
  Drain();
  ShowActive();
  SetFocus(tree);
  INPUT altEnter[4] = {Key(VK_MENU, false), Key(VK_RETURN, false), Key(VK_RETURN, true), Key(VK_MENU, true)};
  SendInput(4, altEnter, sizeof(INPUT));
  EXPECT_TRUE(PumpUntil([&] { return Properties().Shown() == FromHwnd(target->Frame()); }));
}

// The colours drawn in a tree row's text.
std::set<COLORREF> RowColours(HWND tree, HTREEITEM item) {
  RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  RECT r{};
  TreeView_GetItemRect(tree, item, &r, TRUE);
  std::set<COLORREF> colours;
  HDC dc = GetDC(tree);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      colours.insert(GetPixel(dc, x, y));
  ReleaseDC(tree, dc);
  return colours;
}

TEST_F(PropsWin, HiddenRowsAreGreyAnIdleProgramIsNotMarkedAndAHungOneIsRed) {
  // Another program, with hidden windows only, that waits in GetMessage.
  TargetProcess idle;
  form->RefBtnClick();
  Drain();
  const HWND tree = form->treePanel.Lst.Handle();
  const HWND hidden = target->Frame();  // the scene's frame is never shown
  const HTREEITEM hiddenItem = ItemOf(tree, hidden), shownItem = ItemOf(tree, props);
  const HTREEITEM idleItem = ItemOf(tree, idle.Frame());
  ASSERT_NE(hiddenItem, nullptr);
  ASSERT_NE(shownItem, nullptr);
  ASSERT_NE(idleItem, nullptr);
  // Neither row selected: the selection has colours of its own.
  TreeView_SelectItem(tree, nullptr);
  TreeView_EnsureVisible(tree, hiddenItem);
  TreeView_EnsureVisible(tree, shownItem);
  Drain();
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(RowColours(tree, hiddenItem).count(grey), 1u);
  EXPECT_EQ(RowColours(tree, shownItem).count(grey), 0u);
  EXPECT_EQ(RowColours(tree, shownItem).count(kNotRespondingColour), 0u);

  // Touched by nothing but the marks' own checks for longer than the 5 seconds after which
  // Wine calls such a program hung: it answers, and is not marked.
  TreeView_EnsureVisible(tree, idleItem);
  PumpFor(7000);
  const auto idleColours = RowColours(tree, idleItem);
  EXPECT_EQ(idleColours.count(kNotRespondingColour), 0u);
  EXPECT_EQ(idleColours.count(grey), 1u);
  Open(idle.Frame());
  EXPECT_EQ(Row(L"Responding").value, L"yes");
  TreeView_EnsureVisible(tree, shownItem);
  Open(props);
  EXPECT_EQ(Row(L"Responding").value, L"yes");
  // Busy for a moment is not hung, and reading says so at once, without a short wait that
  // a busy moment outlasts.
  Hang(props, 3000, kHangMessage);
  Properties().Refresh();
  EXPECT_EQ(Row(L"Responding").value, L"yes");
  PumpFor(500);
  EXPECT_EQ(RowColours(tree, shownItem).count(kNotRespondingColour), 0u);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(props, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);  // until it is back

  // Its thread stuck: red within the 5 seconds of an unanswered check, the 2 seconds
  // between checks and the 2 seconds between looks at the rows.
  PostMessageW(props, kHangMessage, 25000, 0);
  EXPECT_TRUE(PumpUntil([&] { return RowColours(tree, shownItem).count(kNotRespondingColour) == 1; }, 15000));
  // Reading it again comes back while the target still hangs, and says so.
  Properties().Refresh();
  EXPECT_EQ(Row(L"Responding").value, L"no (hung)");
  EXPECT_EQ(Row(L"Caption").value, kPropsCaption);
  EXPECT_EQ(SendMessageTimeoutW(props, WM_NULL, 0, 0, SMTO_NORMAL, 200, &answer), 0);
}

TEST_F(PropsWin, TheSelectedRowStandsOutWhenTheTreeLacksTheFocusInEveryTheme) {
  const HWND tree = form->treePanel.Lst.Handle();
  const HTREEITEM item = ItemOf(tree, props);
  ASSERT_NE(item, nullptr);
  TreeView_SelectItem(tree, item);
  TreeView_EnsureVisible(tree, item);
  ShowActive();
  Drain();
  struct Theme {
    const wchar_t* name;
    std::vector<std::pair<int, COLORREF>> colours;  // empty: the session's own
  } themes[] = {
      {L"the session's", {}},
      // Dark, high contrast: window and button face alike, so a face-coloured selection vanishes.
      {L"dark",
       {{COLOR_WINDOW, RGB(0, 0, 0)},
        {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(0, 0, 0)},
        {COLOR_BTNTEXT, RGB(255, 255, 255)},
        {COLOR_HIGHLIGHT, RGB(26, 235, 255)},
        {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)}}},
  };
  for (const Theme& theme : themes) {
    SCOPED_TRACE(theme.name);
    std::vector<int> which;
    std::vector<COLORREF> saved, wanted;
    for (const auto& [index, colour] : theme.colours) {
      which.push_back(index);
      saved.push_back(GetSysColor(index));
      wanted.push_back(colour);
    }
    if (!which.empty()) SetSysColors(static_cast<int>(which.size()), which.data(), wanted.data());
    Drain();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    SetFocus(tree);
    Drain();
    const auto focused = RowColours(tree, item);
    // At the controls below, where the user acts on the selected window.
    SetFocus(form->senderPanel.WParamE.Handle());
    Drain();
    ASSERT_NE(GetFocus(), tree);
    const auto unfocused = RowColours(tree, item);
    EXPECT_EQ(unfocused.count(highlight), 1u);
    EXPECT_EQ(unfocused.count(highlightText), 1u);
    EXPECT_EQ(focused.count(highlight), 1u);
    if (!which.empty()) SetSysColors(static_cast<int>(which.size()), which.data(), saved.data());
    Drain();
  }
}

// Whether the window lies wholly inside the work area of the monitor it is on.
::testing::AssertionResult InsideItsWorkArea(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  if (r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ClassOf(window) << L" at " << RectText(r) << L", work area "
                                       << RectText(work);
}

TEST_F(PropsWin, ToolWindowsOpenInsideTheWorkAreaWhereverTheMainWindowIs) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor));
  const RECT work = monitor.rcWork;
  // The main window in the work area's bottom right corner: nothing fits beside or below it.
  auto toCorner = [&] {
    RECT main{};
    GetWindowRect(form->Handle(), &main);
    SetWindowPos(form->Handle(), nullptr, work.right - (main.right - main.left) - 4,
                 work.bottom - (main.bottom - main.top) - 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowActive();
    Drain();
  };
  toCorner();
  form->tools.OpenProperties(FromHwnd(props));
  Drain();
  const HWND window = Properties().Handle();
  EXPECT_TRUE(InsideItsWorkArea(window));
  // Closed where most of it is off the screen: opened again inside, also by the run's next
  // main window, which opens it where it was last.
  SetWindowPos(window, nullptr, work.right - 100, work.bottom - 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageW(window, WM_CLOSE, 0, 0);
  form->tools.OpenProperties(FromHwnd(props));
  Drain();
  EXPECT_TRUE(InsideItsWorkArea(window));
  SetWindowPos(window, nullptr, work.right - 100, work.bottom - 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageW(window, WM_CLOSE, 0, 0);
  form.reset();
  MSG msg;  // the WM_QUIT of the main window that went
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  FormTest::SetUp();
  EXPECT_TRUE(InsideItsWorkArea(form->Handle()));  // where the program makes it
  toCorner();
  form->tools.OpenProperties(FromHwnd(props));
  Drain();
  EXPECT_TRUE(InsideItsWorkArea(Properties().Handle()));

  // The find bar, below the main window where there is room, else above it.
  form->findBar.Open();
  Drain();
  ASSERT_NE(form->findBar.Handle(), nullptr);
  EXPECT_TRUE(InsideItsWorkArea(form->findBar.Handle()));
  form->findBar.Close();
}

TEST_F(PropsWin, OwnWindowsRefuseTheBitsThatWouldTakeThemFromTheUser) {
  const HWND main = form->Handle();
  Open(main);
  struct Case {
    const wchar_t* row;
    std::function<bool()> unchanged;
  } cases[] = {
      {L"  WS_DISABLED", [&] { return IsWindowEnabled(main) != FALSE; }},
      {L"  WS_VISIBLE", [&] { return IsWindowVisible(main) != FALSE; }},
      {L"  WS_CHILD", [&] { return (GetWindowLongPtrW(main, GWL_STYLE) & WS_CHILD) == 0; }},
      {L"  WS_POPUP", [&] { return (GetWindowLongPtrW(main, GWL_STYLE) & WS_POPUP) == 0; }},
      {L"  WS_EX_LAYERED", [&] { return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_LAYERED) == 0; }},
      {L"  WS_EX_NOACTIVATE", [&] { return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const int index = RowIndex(c.row);
    ASSERT_GE(index, 0);
    const bool checked = ListView_GetCheckState(Properties().List(), index) != 0;
    ClickCheck(c.row);
    PumpFor(500);  // past an asynchronous change's recheck
    EXPECT_TRUE(c.unchanged());
    EXPECT_EQ(Row(c.row).note, kNoteOwnWindow);
    EXPECT_EQ(Cell(index, 2), kNoteOwnWindow);
    EXPECT_EQ(ListView_GetCheckState(Properties().List(), index) != 0, checked);  // back as it was
  }
  EnableWindow(main, TRUE);  // should a case have failed
  ShowWindow(main, SW_SHOW);

  // The Properties window itself, and a control of the main window.
  Open(Properties().Handle());
  ClickCheck(L"  WS_DISABLED");
  EXPECT_TRUE(IsWindowEnabled(Properties().Handle()));
  EXPECT_EQ(Row(L"  WS_DISABLED").note, kNoteOwnWindow);
  EnableWindow(Properties().Handle(), TRUE);
  const HWND tree = form->treePanel.Lst.Handle();
  Open(tree);
  ClickCheck(L"  WS_VISIBLE");
  PumpFor(500);
  EXPECT_TRUE(IsWindowVisible(tree));
  EXPECT_EQ(Row(L"  WS_VISIBLE").note, kNoteOwnWindow);
  ShowWindow(tree, SW_SHOW);

  // What leaves them in reach is switched as for any window.
  Open(main);
  ASSERT_TRUE(Row(L"  WS_MAXIMIZEBOX").on);
  ClickCheck(L"  WS_MAXIMIZEBOX");
  EXPECT_EQ(GetWindowLongPtrW(main, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(Row(L"  WS_MAXIMIZEBOX").note, L"");
  ClickCheck(L"  WS_MAXIMIZEBOX");
  EXPECT_NE(GetWindowLongPtrW(main, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
}


// Stands for the user at the error report: reads the first box of the thread, notes its
// owner and closes it, and any box after it.
class ReportReader {
 public:
  explicit ReportReader(DWORD thread) : thread_(thread) { handle_ = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
  ~ReportReader() {
    stop_ = true;
    WaitForSingleObject(handle_, 20000);
    CloseHandle(handle_);
  }
  bool Saw() const { return boxes_ > 0; }
  int Boxes() const { return boxes_; }
  std::wstring Text() const { return text_; }
  HWND Owner() const { return owner_; }

 private:
  static DWORD WINAPI Run(LPVOID self) {
    static_cast<ReportReader*>(self)->Watch();
    return 0;
  }
  static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  void Watch() {
    while (!stop_) {
      HWND box = nullptr;
      EnumThreadWindows(thread_, FindBox, reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) {
        Sleep(20);
        continue;
      }
      if (boxes_ == 0) {
        wchar_t text[512] = L"";
        GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 512);
        text_ = text;
        owner_ = GetWindow(box, GW_OWNER);
      }
      ++boxes_;
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
    }
  }

  DWORD thread_;
  HANDLE handle_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<int> boxes_{0};
  std::wstring text_;
  HWND owner_ = nullptr;
};

// An error raised by a handler of the Properties window ends in the error report over the
// main window; it does not leave the window procedure, and the window goes on.
TEST_F(PropsWin, AHandlersErrorIsReportedOverTheMainWindowAndTheWindowGoesOn) {
  Open(button);
  const int parent = RowIndex(L"Parent");
  ASSERT_GE(parent, 0);
  ASSERT_EQ(Row(L"Parent").link, FromHwnd(props));
  Properties().onSelectWindow = [](WindowHandle) { throw AppError(L"cannot select it"); };
  {
    ReportReader user(GetCurrentThreadId());
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = Properties().List();
    activate.hdr.idFrom = kPropertiesListId;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = parent;
    SendMessageW(Properties().Handle(), WM_NOTIFY, kPropertiesListId, reinterpret_cast<LPARAM>(&activate));
    ASSERT_TRUE(PumpUntil([&] { return user.Saw(); }));
    EXPECT_EQ(user.Text(), ErrorReportText(L"cannot select it"));
    EXPECT_EQ(user.Owner(), form->Handle());
    PumpFor(300);
    EXPECT_EQ(user.Boxes(), 1);
  }
  EXPECT_TRUE(Properties().IsOpen());
  Open(props);
  EXPECT_EQ(Properties().Shown(), FromHwnd(props));
}

// What the main window's controls set on a window shows where the user looks: the alpha
// over the bar and in Properties, a pin on the tree's row and in Properties.
TEST_F(PropsWin, TheAlphaAndAPinShowOnTheBarTheRowAndInProperties) {
  const HWND tree = form->treePanel.Lst.Handle();
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(props));
  Drain();
  Open(props);
  form->statePanel.AlphaTrack.SetPosition(128);
  Drain();
  wchar_t tip[80] = L"";
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = form->Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(form->statePanel.AlphaTrack.Handle());
  tool.lpszText = tip;
  SendMessageW(form->statePanel.AlphaTrack.ValueTip(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(tip, L"Alpha: 128 of 255");
  EXPECT_EQ(Row(L"Alpha").value, L"128 of 255 (50%)");  // read back from the window

  SetWindowTextW(form->statePanel.Cap.Handle(), L"Held by Orvane");
  SendMessageW(form->pinPanel.TimerB.Handle(), BM_CLICK, 0, 0);
  Drain();
  EXPECT_EQ(Row(L"Caption pin").value, L"\"Held by Orvane\", set again every 10 ms");
  const HTREEITEM item = ItemOf(tree, props);
  ASSERT_NE(item, nullptr);
  TreeView_SelectItem(tree, nullptr);  // the selection has colours of its own
  EXPECT_EQ(RowColours(tree, item).count(kPinnedColour), 1u);

  form->treePanel.tree.SelectNodeByHandle(FromHwnd(props));
  Drain();
  SendMessageW(form->pinPanel.TimerE.Handle(), BM_CLICK, 0, 0);
  Drain();
  EXPECT_EQ(Row(L"Caption pin").value, L"none");
  TreeView_SelectItem(tree, nullptr);
  EXPECT_EQ(RowColours(tree, item).count(kPinnedColour), 0u);
}

// A value its column cuts off shows whole in a tip; one that fits gives none.
TEST_F(PropsWin, ACutOffValueShowsWholeInATip) {
  Open(props);
  const HWND list = Properties().List();
  const int image = RowIndex(L"Image path"), handle = RowIndex(L"Handle");
  ASSERT_GE(image, 0);
  ListView_SetColumnWidth(list, 1, MulDiv(60, GetDpiForWindow(list), 96));
  auto cellMiddle = [&](int row, int column) {
    RECT r{};
    ListView_GetSubItemRect(list, row, column, LVIR_LABEL, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  ListView_EnsureVisible(list, handle, FALSE);
  const ListView& cells = Properties().ListControl();
  EXPECT_EQ(cells.CutOffTextAt(cellMiddle(handle, 0)), L"");  // "Handle" fits its column
  ListView_EnsureVisible(list, image, FALSE);
  const std::wstring path = Row(L"Image path").value;
  EXPECT_EQ(cells.CutOffTextAt(cellMiddle(image, 1)), path);

  // The pointer over it: the tip shows the whole path.
  POINT over = cellMiddle(image, 1);
  ClientToScreen(list, &over);
  SetCursorPos(over.x, over.y);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &move, sizeof move);
  const HWND tipWindow = cells.CellTip();
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tipWindow) != FALSE; }, 5000));
  std::wstring shown(1024, L'\0');
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = Properties().Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(list);
  tool.lpszText = shown.data();
  SendMessageW(tipWindow, TTM_GETTEXTW, shown.size(), reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::wstring(shown.c_str()), path);
}

// "Save snapshot" drives the standard save dialog, then says where the file went.
class SaveDialogDriver {
 public:
  SaveDialogDriver(DWORD thread, std::wstring path) : thread_(thread), path_(std::move(path)) {
    handle_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~SaveDialogDriver() {
    stop_ = true;
    WaitForSingleObject(handle_, 20000);
    CloseHandle(handle_);
  }
  std::wstring Said() const { return said_; }

 private:
  static DWORD WINAPI Run(LPVOID self) {
    static_cast<SaveDialogDriver*>(self)->Drive();
    return 0;
  }
  static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  void Drive() {
    bool named = false;
    while (!stop_) {
      HWND dialog = nullptr;
      EnumThreadWindows(thread_, FindDialog, reinterpret_cast<LPARAM>(&dialog));
      if (dialog == nullptr) {
        Sleep(20);
        continue;
      }
      if (!named) {  // the save dialog: the file name (edt1 or cmb13), then Save
        for (int id : {0x480, 0x47C})
          if (HWND name = GetDlgItem(dialog, id)) SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path_.c_str()));
        named = true;
      } else {  // the box that says where it went
        wchar_t text[1024] = L"";
        GetWindowTextW(GetDlgItem(dialog, 0xFFFF), text, 1024);
        said_ = text;
      }
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      for (int i = 0; i < 500 && IsWindow(dialog); ++i) Sleep(10);
    }
  }

  DWORD thread_;
  std::wstring path_;
  HANDLE handle_ = nullptr;
  std::atomic<bool> stop_{false};
  std::wstring said_;
};

TEST_F(PropsWin, SaveSnapshotSaysWhereItSaved) {
  const std::wstring path = TempFile(L"saved");
  DeleteFileW(path.c_str());
  std::wstring said;
  {
    SaveDialogDriver driver(GetCurrentThreadId(), path);
    form->tools.SaveSnapshotOf(FromHwnd(props));
    said = driver.Said();
  }
  EXPECT_FALSE(ReadAll(path).empty());
  EXPECT_NE(said.find(path), std::wstring::npos) << std::string(said.begin(), said.end());
  EXPECT_EQ(said.rfind(L"Saved ", 0), 0u);
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// "Copy locator" on a control's row copies the line that names it for scripts.
TEST_F(PropsWin, CopyLocatorCopiesTheLineThatNamesTheRowsWindow) {
  form->tools.Reveal(FromHwnd(button));
  Drain();
  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(button));
  ShowActive();
  SetFocus(form->treePanel.Lst.Handle());
  {
    MenuPresser presser({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // below "Copy label"
    INPUT keys[4] = {Key(VK_SHIFT, false), Key(VK_F10, false), Key(VK_F10, true), Key(VK_SHIFT, true)};
    SendInput(4, keys, sizeof(INPUT));
    PumpUntil([&] { return presser.Pressed(); });
    PumpFor(300);
  }
  const std::wstring copied = ClipboardText();
  EXPECT_EQ(copied, L"orvane_target.exe/OrvanePropsTarget/Button[id=" + std::to_wstring(kPropsButtonId) + L"]");
}

// "Save image..." on a row saves its window as the screen shows it, a PNG of the window's
// size, and says where it went.
TEST_F(PropsWin, SaveImageSavesTheRowsWindowAndSaysWhere) {
  const std::wstring path = TempFile(L"image");
  DeleteFileW(path.c_str());
  form->treePanel.tree.SelectNodeByHandle(FromHwnd(props));
  Drain();
  ASSERT_EQ(form->treePanel.tree.SelectedHandle(), FromHwnd(props));
  RECT r{};
  GetWindowRect(props, &r);
  std::wstring said;
  {
    SaveDialogDriver driver(GetCurrentThreadId(), path);
    ShowActive();
    SetFocus(form->treePanel.Lst.Handle());
    // Below "Save snapshot of this window...", past the separator.
    MenuPresser presser({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    INPUT keys[4] = {Key(VK_SHIFT, false), Key(VK_F10, false), Key(VK_F10, true), Key(VK_SHIFT, true)};
    SendInput(4, keys, sizeof(INPUT));
    PumpUntil([&] { return presser.Pressed(); });
    PumpFor(300);
    said = driver.Said();
  }
  EXPECT_EQ(ReadAll(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::wstring size = std::to_wstring(r.right - r.left) + L" x " + std::to_wstring(r.bottom - r.top);
  EXPECT_EQ(said.rfind(L"Saved " + size + L" pixels to\n" + path, 0), 0u) << std::string(said.begin(), said.end());
  DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace orvane::testing
