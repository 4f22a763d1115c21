// The real main window: its controls, their layout and start state, and the error report.
#include <cstdint>
#include <vector>

#include "FormFixture.h"
#include "common/AppError.h"

namespace orvane::testing {
namespace {

using MainWindowTest = FormTest;

Rect ClientBounds(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Size ClientSize(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return {r.right, r.bottom};
}

void ExpectLaidOut(const TOrvane& form) {
  const Size client = ClientSize(form.Handle());
  for (const ControlRow& row : kFormControls) {
    if (row.kind == ControlKind::ComboBox || row.id == ControlId::Label6) continue;
    const Rect want = LayOut(row.bounds, row.anchors, client, form.Dpi());
    const Rect got = ClientBounds(form.Control(row.id));
    const auto name = ::testing::PrintToString(std::wstring(row.name));
    if (row.kind != ControlKind::Label) {
      EXPECT_EQ(got, want) << name;
      continue;
    }
    // Labels fit their text and keep the edge they are anchored to.
    EXPECT_EQ(got.top, want.top) << name;
    if (row.anchors & kAnchorLeft) {
      EXPECT_EQ(got.left, want.left) << name;
    } else if (row.anchors & kAnchorRight) {
      EXPECT_EQ(got.left + got.width, want.left + want.width) << name;
    } else {
      EXPECT_NEAR(got.left + got.width / 2.0, want.left + want.width / 2.0, 1.0) << name;
    }
  }
}

TEST_F(MainWindowTest, EveryControlIsMadeWithItsKindTextAndBounds) {
  EXPECT_EQ(form->Dpi(), ExpectedDpi());
  EXPECT_EQ(ClassOf(form->Handle()), L"TOrvane");
  EXPECT_EQ(TextOf(form->Handle()), L"Orvane");
  const Size client = ClientSize(form->Handle());
  EXPECT_EQ(client.width, ScaleForDpi(kDesignClient.width, form->Dpi()));
  EXPECT_EQ(client.height, ScaleForDpi(kDesignClient.height, form->Dpi()));

  struct Kind {
    ControlKind kind;
    const wchar_t* className;
  } kinds[] = {{ControlKind::Label, L"Static"},
               {ControlKind::TreeView, L"SysTreeView32"},
               {ControlKind::Button, L"Button"},
               {ControlKind::CheckBox, L"Button"},
               {ControlKind::Edit, L"Edit"},
               {ControlKind::ListBox, L"ListBox"},
               {ControlKind::TrackBar, L"msctls_trackbar32"},
               {ControlKind::ComboBox, L"ComboBox"},
               {ControlKind::ScrollBox, kScrollBoxClass}};
  for (const ControlRow& row : kFormControls) {
    HWND control = form->Control(row.id);
    ASSERT_NE(control, nullptr) << ::testing::PrintToString(std::wstring(row.name));
    for (const Kind& k : kinds) {
      if (k.kind == row.kind) {
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), k.className), 0) << ClassOf(control).size();
      }
    }
    if (row.kind != ControlKind::TrackBar && row.kind != ControlKind::TreeView) {
      EXPECT_EQ(TextOf(control), row.text) << ::testing::PrintToString(std::wstring(row.name));
    }
    EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0, row.visible);
  }
  EXPECT_EQ(TextOf(form->Control(ControlId::CapLabel)), L"Caption:");
  EXPECT_EQ(TextOf(form->Control(ControlId::WParamLabel)), L"WParam:");
  EXPECT_EQ(TextOf(form->Control(ControlId::LParamLabel)), L"LParam:");
  EXPECT_EQ(GetParent(form->Control(ControlId::Label6)), form->Control(ControlId::ScrollBox1));
  ExpectLaidOut(*form);
  // Each labelled edit's label ends just left of it.
  const Rect cap = ClientBounds(form->Control(ControlId::Cap));
  const Rect capLabel = ClientBounds(form->Control(ControlId::CapLabel));
  EXPECT_EQ(capLabel.left + capLabel.width + ScaleForDpi(kLabelSpacing, form->Dpi()), cap.left);
}

TEST_F(MainWindowTest, TabOrderFollowsTheTableAndTheTreeCoversTheNotice) {
  const ControlId expected[] = {ControlId::RefBtn, ControlId::WVis,    ControlId::WEn,     ControlId::Cap,
                                ControlId::Change, ControlId::TimerB,  ControlId::TimerE,  ControlId::AlphaTrack,
                                ControlId::Msg,    ControlId::WParamE, ControlId::LParamE, ControlId::PostM,
                                ControlId::Lst};
  ShowWindow(form->Handle(), SW_SHOWNOACTIVATE);  // tab navigation skips hidden controls
  HWND control = form->Control(ControlId::RefBtn);
  for (std::size_t i = 1; i <= std::size(expected); ++i) {
    control = GetNextDlgTabItem(form->Handle(), control, FALSE);
    EXPECT_EQ(control, form->Control(expected[i % std::size(expected)])) << i;
  }
  bool scrollBoxBelow = false;
  for (HWND w = form->Control(ControlId::Lst); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    scrollBoxBelow |= w == form->Control(ControlId::ScrollBox1);
  }
  EXPECT_TRUE(scrollBoxBelow);
}

TEST_F(MainWindowTest, StartsWithNothingSelectedAndTheControlsAtTheirStartValues) {
  EXPECT_EQ(form->treePanel.Lst.Selected(), 0u);
  EXPECT_NE(form->treePanel.Lst.FirstChild(0), 0u);  // the desktop has been listed
  EXPECT_TRUE(form->treePanel.Lst.IsShown());
  EXPECT_FALSE(form->statePanel.WVis.Checked());
  EXPECT_FALSE(form->statePanel.WEn.Checked());
  EXPECT_EQ(TextOf(form->Control(ControlId::Cap)), L"");
  EXPECT_EQ(form->statePanel.AlphaTrack.Position(), 255);
  EXPECT_EQ(form->statePanel.AlphaTrack.Min(), 0);
  EXPECT_EQ(form->statePanel.AlphaTrack.Max(), 255);
  EXPECT_TRUE(IsWindowEnabled(form->statePanel.AlphaTrack.Handle()));  // the system has GetLayeredWindowAttributes
  EXPECT_TRUE(IsWindowEnabled(form->Control(ControlId::TimerB)));
  EXPECT_TRUE(IsWindowEnabled(form->Control(ControlId::TimerE)));
  EXPECT_EQ(SendMessageW(form->Control(ControlId::Msg), CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(form->commands.AlphaSyncing);
  EXPECT_EQ(SendMessageW(form->Control(ControlId::Msg), CB_GETCOUNT, 0, 0), 364);
}

TEST_F(MainWindowTest, ResizingMovesControlsByTheirAnchorsDownToTheMinimumSize) {
  RECT outer;
  GetWindowRect(form->Handle(), &outer);
  SetWindowPos(form->Handle(), nullptr, 0, 0, outer.right - outer.left + 240, outer.bottom - outer.top + 130,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectLaidOut(*form);
  const Rect lst = ClientBounds(form->Control(ControlId::Lst));
  EXPECT_EQ(lst.width, ScaleForDpi(541, form->Dpi()) + 240);
  const Rect label2 = ClientBounds(form->Control(ControlId::Label2));
  const Size client = ClientSize(form->Handle());
  EXPECT_NEAR(label2.left + label2.width / 2.0, client.width * (159 + 157 / 2.0) / 557, 1.5);

  // Shrinking stops at the minimum size.
  SetWindowPos(form->Handle(), nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(form->Handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, ScaleForDpi(kMinimumWindow.width, form->Dpi()));
  EXPECT_EQ(outer.bottom - outer.top, ScaleForDpi(kMinimumWindow.height, form->Dpi()));
  ExpectLaidOut(*form);
}

TEST_F(MainWindowTest, MovingToADisplayOfAnotherDpiScalesFontAndLayout) {
  const int dpi = form->Dpi() == 144 ? 96 : 144;
  RECT suggested{40, 30, 40 + ScaleForDpi(kDesignWindow.width, dpi), 30 + ScaleForDpi(kDesignWindow.height, dpi)};
  SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(form->Dpi(), dpi);
  RECT outer;
  GetWindowRect(form->Handle(), &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.right - outer.left, suggested.right - suggested.left);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Control(ControlId::RefBtn), WM_GETFONT, 0, 0)), sizeof font,
             &font);
  EXPECT_EQ(font.lfHeight, ScaleForDpi(kFontHeight, dpi));
  EXPECT_EQ(SendMessageW(form->treePanel.Lst.Handle(), TVM_GETINDENT, 0, 0), ScaleForDpi(kTreeIndent, dpi));
  ExpectLaidOut(*form);
}

// Reads a message box as it opens and closes it.
struct BoxSpy {
  static inline HHOOK hook = nullptr;
  static inline std::wstring title;
  static inline std::vector<std::wstring> texts;
  static inline bool hasIcon = false;

  static BOOL CALLBACK Child(HWND child, LPARAM) {
    if (ClassOf(child) == L"Static") {
      if (GetWindowLongW(child, GWL_STYLE) & SS_ICON) hasIcon = true;
      texts.push_back(TextOf(child));
    }
    return TRUE;
  }
  // Once the box has set itself up (its caption and text), read it and press OK.
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG) {
      title = TextOf(call->hwnd);
      texts.clear();
      EnumChildWindows(call->hwnd, Child, 0);
      PostMessageW(call->hwnd, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
  }
  static void Install() {
    title.clear();
    hook = SetWindowsHookExW(WH_CALLWNDPROCRET, Hook, nullptr, GetCurrentThreadId());
  }
};

void ClickWVis(TOrvane& form) {
  SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(static_cast<int>(ControlId::WVis), BN_CLICKED),
               reinterpret_cast<LPARAM>(form.statePanel.WVis.Handle()));
}

TEST_F(MainWindowTest, AHandlerErrorEndsTheHandlerIsReportedInABoxAndTheWindowGoesOn) {
  BoxSpy::Install();
  ASSERT_NE(BoxSpy::hook, nullptr);
  bool restOfHandlerRan = false;
  form->statePanel.WVis.onClick = [&] {
    throw AppError(L"'x' is not a valid integer value");
    restOfHandlerRan = true;
  };
  ClickWVis(*form);  // through the window procedure, as a click arrives
  UnhookWindowsHookEx(BoxSpy::hook);

  EXPECT_FALSE(restOfHandlerRan);
  EXPECT_EQ(BoxSpy::title, L"Orvane");
  EXPECT_NE(std::find(BoxSpy::texts.begin(), BoxSpy::texts.end(), L"'x' is not a valid integer value."),
            BoxSpy::texts.end());
  EXPECT_TRUE(BoxSpy::hasIcon);
  // The window goes on: the next click runs its handler.
  int clicks = 0;
  form->statePanel.WVis.onClick = [&] { ++clicks; };
  ClickWVis(*form);
  EXPECT_EQ(clicks, 1);
}

// Refuses to make windows of one class, as a system out of resources would.
struct RefuseCreation {
  static inline HHOOK hook = nullptr;
  static inline const wchar_t* className = nullptr;
  static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
      if (!IS_INTRESOURCE(create->lpszClass) && _wcsicmp(create->lpszClass, className) == 0) return 1;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
  }
};

TEST_F(MainWindowTest, AControlThatCannotBeMadeFailsTheCreationWithItsError) {
  BoxSpy::Install();
  RefuseCreation::className = TRACKBAR_CLASSW;
  RefuseCreation::hook = SetWindowsHookExW(WH_CBT, RefuseCreation::Cbt, nullptr, GetCurrentThreadId());
  std::wstring error;
  try {
    TOrvane::Create(GetModuleHandleW(nullptr), {.hookAppPath = {}, .watchDesktop = false});
  } catch (const AppError& e) {
    error = e.Message();
  }
  UnhookWindowsHookEx(RefuseCreation::hook);

  EXPECT_EQ(error, L"Cannot create the control AlphaTrack");
  EXPECT_EQ(BoxSpy::title, L"");  // nothing was reported while creating, nor run
  // No quit is pending that would close the program's error report at once.
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  ReportException(nullptr, AppError(error));  // as the program then does
  UnhookWindowsHookEx(BoxSpy::hook);
  EXPECT_EQ(BoxSpy::title, L"Orvane");
}

TEST_F(MainWindowTest, ARebuildGivesTheFocusBackToTheTree) {
  ShowActive();
  SetFocus(form->treePanel.Lst.Handle());
  ASSERT_EQ(GetFocus(), form->treePanel.Lst.Handle());
  form->RefBtnClick();
  EXPECT_EQ(GetFocus(), form->treePanel.Lst.Handle());

  // Focus elsewhere stays where it is.
  SetFocus(form->statePanel.Cap.Handle());
  form->RefBtnClick();
  EXPECT_EQ(GetFocus(), form->statePanel.Cap.Handle());
}

TEST_F(MainWindowTest, TheFocusComesBackToItsControlWhenTheWindowIsActivatedAgain) {
  ShowActive();
  SetFocus(form->statePanel.Cap.Handle());
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  SetActiveWindow(other);
  ASSERT_NE(GetFocus(), form->statePanel.Cap.Handle());
  SetActiveWindow(form->Handle());
  EXPECT_EQ(GetFocus(), form->statePanel.Cap.Handle());
  DestroyWindow(other);
}

TEST_F(MainWindowTest, TabMovesTheFocusWhileARebuildProcessesMessages) {
  ShowActive();
  SetFocus(form->treePanel.RefBtn.Handle());
  // Waiting when the rebuild begins, dispatched by its pump through the dialog manager.
  PostMessageW(form->treePanel.RefBtn.Handle(), WM_KEYDOWN, VK_TAB, 1);
  form->RefBtnClick();
  EXPECT_EQ(GetFocus(), form->statePanel.WVis.Handle());
}

// A window that answers each of its messages by posting the next, as a stream of
// events does, and whose timer ticks again before it has finished with a tick.
struct Stream {
  static constexpr UINT kEvent = WM_APP + 7;
  static constexpr int kEnough = 500;  // a pass that takes this many has not ended by itself
  static inline int events = 0, ticks = 0;
  static inline bool quitAtFirst = false;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kEvent) {
      if (++events == 1 && quitAtFirst) PostQuitMessage(7);
      if (events < kEnough) PostMessageW(hwnd, kEvent, 0, 0);
      return 0;
    }
    if (msg == WM_TIMER) {
      if (++ticks < kEnough) Sleep(12);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  static HWND Make() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvaneTestStream";
    RegisterClassW(&wc);
    events = ticks = 0;
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
};

TEST_F(MainWindowTest, ARebuildProcessesOnlyTheMessagesThatWereWaiting) {
  HWND stream = Stream::Make();
  ASSERT_NE(stream, nullptr);
  Stream::quitAtFirst = false;
  SetTimer(stream, 1, USER_TIMER_MINIMUM, nullptr);
  Sleep(30);  // the timer is due
  PostMessageW(stream, Stream::kEvent, 0, 0);
  const std::uint64_t generation = form->treePanel.Lst.Generation();

  form->RefBtnClick();

  EXPECT_EQ(form->treePanel.Lst.Generation(), generation + 1);
  EXPECT_EQ(Stream::events, 1);  // the one that was waiting; the next waits for the loop
  EXPECT_LE(Stream::ticks, 1);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, stream, Stream::kEvent, Stream::kEvent, PM_NOREMOVE));
  KillTimer(stream, 1);
  DestroyWindow(stream);
}

TEST_F(MainWindowTest, AQuitMetWhileARebuildProcessesMessagesStillEndsTheProgram) {
  HWND stream = Stream::Make();
  Stream::quitAtFirst = true;
  PostMessageW(stream, Stream::kEvent, 0, 0);

  form->RefBtnClick();
  Stream::quitAtFirst = false;

  EXPECT_TRUE(form->treePanel.Lst.IsShown());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(stream);
}

TEST_F(MainWindowTest, EnterInTheCaptionEditReachesItsKeyPressHandler) {
  ShowActive();
  SetFocus(form->statePanel.Cap.Handle());
  std::wstring keys;
  form->statePanel.Cap.onKeyPress = [&](wchar_t& key) {
    keys += key;
    if (key == L'x') key = 0;  // a handler can drop a key
  };
  const LPARAM enter = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16);
  PostMessageW(form->statePanel.Cap.Handle(), WM_KEYDOWN, VK_RETURN, enter);
  Drain();
  EXPECT_EQ(keys, L"\r");
  PostMessageW(form->statePanel.Cap.Handle(), WM_CHAR, L'a', 1);
  PostMessageW(form->statePanel.Cap.Handle(), WM_CHAR, L'x', 1);
  Drain();
  EXPECT_EQ(keys, L"\rax");
  EXPECT_EQ(form->statePanel.Cap.Text(), L"a");
}

// On the tree's WM_DESTROY, before it has deleted its items: a selection change, as a
// tree view may notify while it is torn down.
struct SelectWhileDestroyed {
  static inline HHOOK hook = nullptr;
  static inline HWND tree = nullptr;
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == tree && call->message == WM_DESTROY) {
      const LPARAM root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
      SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, root);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
  }
};

TEST_F(MainWindowTest, ClosingEndsTheLoopAndNoControlEventReachesAHandlerAfterwards) {
  int changes = 0;
  form->treePanel.Lst.onChange = [&] { ++changes; };
  SelectWhileDestroyed::tree = form->treePanel.Lst.Handle();
  SelectWhileDestroyed::hook =
      SetWindowsHookExW(WH_CALLWNDPROC, SelectWhileDestroyed::Hook, nullptr, GetCurrentThreadId());
  HWND window = form->Handle();
  PostMessageW(window, WM_CLOSE, 0, 0);
  const int code = RunMessageLoop(window);
  UnhookWindowsHookEx(SelectWhileDestroyed::hook);

  EXPECT_EQ(code, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(form->Handle(), nullptr);
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace orvane::testing
