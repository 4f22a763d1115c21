// The real main window: its controls, their layout and start state, and the error report.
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
  } kinds[] = {{ControlKind::Label, L"Static"},       {ControlKind::TreeView, L"SysTreeView32"},
               {ControlKind::Button, L"Button"},      {ControlKind::CheckBox, L"Button"},
               {ControlKind::Edit, L"Edit"},          {ControlKind::ListBox, L"ListBox"},
               {ControlKind::TrackBar, L"msctls_trackbar32"}, {ControlKind::ComboBox, L"ComboBox"},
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
  const ControlId expected[] = {ControlId::RefBtn, ControlId::WVis,    ControlId::WEn,        ControlId::Cap,
                                ControlId::Change, ControlId::TimerB,  ControlId::TimerE,     ControlId::AlphaTrack,
                                ControlId::Msg,    ControlId::WParamE, ControlId::LParamE,    ControlId::PostM,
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
  EXPECT_EQ(form->Lst.Selected(), 0u);
  EXPECT_NE(form->Lst.FirstChild(0), 0u);  // the desktop has been listed
  EXPECT_TRUE(form->Lst.IsShown());
  EXPECT_FALSE(form->WVis.Checked());
  EXPECT_FALSE(form->WEn.Checked());
  EXPECT_EQ(TextOf(form->Control(ControlId::Cap)), L"");
  EXPECT_EQ(form->AlphaTrack.Position(), 255);
  EXPECT_EQ(form->AlphaTrack.Min(), 0);
  EXPECT_EQ(form->AlphaTrack.Max(), 255);
  EXPECT_TRUE(IsWindowEnabled(form->AlphaTrack.Handle()));  // the system has GetLayeredWindowAttributes
  EXPECT_TRUE(IsWindowEnabled(form->Control(ControlId::TimerB)));
  EXPECT_TRUE(IsWindowEnabled(form->Control(ControlId::TimerE)));
  EXPECT_EQ(SendMessageW(form->Control(ControlId::Msg), CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(AlphaSyncing);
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

  MINMAXINFO info{};
  SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, ScaleForDpi(kMinimumWindow.width, form->Dpi()));
  EXPECT_EQ(info.ptMinTrackSize.y, ScaleForDpi(kMinimumWindow.height, form->Dpi()));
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
  static LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
      HWND box = reinterpret_cast<HWND>(wParam);
      title = TextOf(box);
      EnumChildWindows(box, Child, 0);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
  }
};

TEST_F(MainWindowTest, AHandlerErrorIsReportedInABoxAndTheCallerGoesOn) {
  BoxSpy::hook = SetWindowsHookExW(WH_CBT, BoxSpy::Cbt, nullptr, GetCurrentThreadId());
  ASSERT_NE(BoxSpy::hook, nullptr);
  bool after = false;
  RunHandler(form->Handle(), [] { throw AppError(L"'x' is not a valid integer value"); });
  after = true;
  UnhookWindowsHookEx(BoxSpy::hook);

  EXPECT_TRUE(after);
  EXPECT_EQ(BoxSpy::title, L"Orvane");
  EXPECT_NE(std::find(BoxSpy::texts.begin(), BoxSpy::texts.end(), L"'x' is not a valid integer value."),
            BoxSpy::texts.end());
  EXPECT_TRUE(BoxSpy::hasIcon);
}

}  // namespace
}  // namespace orvane::testing
