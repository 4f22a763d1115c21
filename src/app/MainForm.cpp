#include "app/MainForm.h"

#include <commctrl.h>

#include <stdexcept>

namespace orvane {

bool AlphaSyncing = false;
bool PinJustStarted = false;
bool CtrlDown = false;
bool ShiftDown = false;
HWND LastActivatedWindow = nullptr;
HWND LastHiddenWindow = nullptr;

namespace {

// ScrollBox1: a client-edged panel in the window colour; its one label fills it.
LRESULT CALLBACK ScrollBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_SIZE:
      if (HWND label = GetWindow(hwnd, GW_CHILD)) {
        MoveWindow(label, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void RegisterScrollBoxClass(HINSTANCE instance) {
  WNDCLASSEXW box{};
  box.cbSize = sizeof box;
  box.lpfnWndProc = ScrollBoxProc;
  box.hInstance = instance;
  box.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  box.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  box.lpszClassName = kScrollBoxClass;
  RegisterClassExW(&box);
}

Size TextSize(HWND hwnd, HFONT font, const wchar_t* text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return {size.cx, size.cy};
}

// The label of a labelled edit, by the edit's id.
ControlId LabelOf(ControlId edit) {
  switch (edit) {
    case ControlId::Cap: return ControlId::CapLabel;
    case ControlId::WParamE: return ControlId::WParamLabel;
    case ControlId::LParamE: return ControlId::LParamLabel;
    default: throw std::logic_error("not a labelled edit");
  }
}

}  // namespace

std::unique_ptr<TOrvane> TOrvane::Create(HINSTANCE instance) {
  static bool registered = false;
  if (!registered) {
    RegisterScrollBoxClass(instance);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&wc)) throw std::runtime_error("cannot register the main window class");
    registered = true;
  }

  std::unique_ptr<TOrvane> form(new TOrvane);
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  HWND hwnd = CreateWindowExW(exStyle, kMainWindowClass, kAppTitle, style, kDesignWindow.left,
                              kDesignWindow.top, kDesignWindow.width, kDesignWindow.height, nullptr,
                              nullptr, instance, form.get());
  if (hwnd == nullptr) throw std::runtime_error("cannot create the main window");

  // The client area is what the layout is drawn for; size the frame around it.
  RECT frame{0, 0, ScaleForDpi(kDesignClient.width, form->dpi_), ScaleForDpi(kDesignClient.height, form->dpi_)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(form->dpi_));
  SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The event watcher is created here, after the controls and before FormCreate.

  RunHandler(hwnd, [&] { form->FormCreate(); });
  return form;
}

TOrvane::~TOrvane() {
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

LRESULT CALLBACK TOrvane::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* form = static_cast<TOrvane*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TOrvane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // No error leaves a window procedure: each handler reports its own.
  LRESULT result = 0;
  RunHandler(hwnd, [&] { result = form->HandleMessage(msg, wParam, lParam); });
  return result;
}

LRESULT TOrvane::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      dpi_ = static_cast<int>(GetDpiForWindow(hwnd_));
      CreateControls();
      return 0;
    case WM_SIZE:
      LayOutControls();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {ScaleForDpi(kMinimumWindow.width, dpi_), ScaleForDpi(kMinimumWindow.height, dpi_)};
      return 0;
    }
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      ApplyFont();
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      LayOutControls();
      return 0;
    }
    case WM_COMMAND:
      if (lParam != 0) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == Lst.Handle()) {
        LRESULT result = 0;
        RunHandler(hwnd_, [&] { result = Lst.HandleNotify(*header); });
        return result;
      }
      return 0;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == AlphaTrack.Handle()) AlphaTrack.HandleScroll();
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

void TOrvane::OnCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  switch (static_cast<ControlId>(id)) {
    case ControlId::RefBtn: RefBtnClick(); break;
    case ControlId::WVis: WVis.HandleClicked(); break;
    case ControlId::WEn: WEn.HandleClicked(); break;
    default: break;
  }
}

HWND TOrvane::CreateControl(const ControlRow& row, HWND parent) {
  const wchar_t* cls = L"STATIC";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (row.visible ? WS_VISIBLE : 0);
  DWORD exStyle = 0;
  switch (row.kind) {
    case ControlKind::Label:
      style |= SS_NOPREFIX | (row.id == ControlId::Label2 ? SS_CENTER : SS_LEFT);
      if (row.id == ControlId::Label6) style |= SS_CENTER | SS_CENTERIMAGE;
      break;
    case ControlKind::ScrollBox:
      cls = kScrollBoxClass;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::TreeView:
      cls = WC_TREEVIEWW;
      style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case ControlKind::CheckBox:
      cls = L"BUTTON";
      style |= BS_AUTOCHECKBOX;
      break;
    case ControlKind::Edit:
      cls = L"EDIT";
      style |= ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::ListBox:
      cls = L"LISTBOX";
      style |= LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::TrackBar:
      cls = TRACKBAR_CLASSW;
      style |= TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM;
      break;
    case ControlKind::ComboBox:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
      break;
  }
  if (row.tabOrder >= 0 && row.kind != ControlKind::ScrollBox) style |= WS_TABSTOP;
  HWND hwnd = CreateWindowExW(exStyle, cls, row.text, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE)), nullptr);
  if (hwnd == nullptr) throw std::runtime_error("cannot create a control");
  controls_[Index(row.id)] = hwnd;
  if (row.label != nullptr) {
    HWND label = CreateWindowExW(0, L"STATIC", row.label, WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFT, 0, 0, 0, 0,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(LabelOf(row.id))),
                                 nullptr, nullptr);
    controls_[Index(LabelOf(row.id))] = label;
  }
  return hwnd;
}

void TOrvane::CreateControls() {
  // In tab order: the z-order is the tab order, and ScrollBox1, made last, lies under Lst.
  for (const ControlRow& row : kFormControls) {
    if (row.id == ControlId::Label6) continue;
    CreateControl(row, hwnd_);
  }
  CreateControl(FormControl(ControlId::Label6), Control(ControlId::ScrollBox1));

  Lst.Attach(Control(ControlId::Lst));
  Lst.onChange = [this] { LstChange(); };
  Lst.onClick = [this] { LstClick(); };
  Lst.onExpanded = [this](TreeNode node) { LstExpanded(node); };
  TreeView_SetExtendedStyle(Lst.Handle(), TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);

  WVis.Attach(Control(ControlId::WVis));
  WEn.Attach(Control(ControlId::WEn));

  AlphaTrack.Attach(Control(ControlId::AlphaTrack));
  SendMessageW(AlphaTrack.Handle(), TBM_SETRANGEMIN, FALSE, kAlphaMin);
  SendMessageW(AlphaTrack.Handle(), TBM_SETRANGEMAX, FALSE, kAlphaMax);
  SendMessageW(AlphaTrack.Handle(), TBM_SETTICFREQ, 16, 0);
  SendMessageW(AlphaTrack.Handle(), TBM_SETPAGESIZE, 0, 16);
  SendMessageW(AlphaTrack.Handle(), TBM_SETPOS, TRUE, kAlphaMax);

  HWND msg = Control(ControlId::Msg);
  SendMessageW(msg, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormControl(ControlId::Msg).text));
  SendMessageW(msg, CB_SETCURSEL, 0, 0);
  SendMessageW(msg, CB_SETMINVISIBLE, 8, 0);

  ApplyFont();
  LayOutControls();
}

void TOrvane::ApplyFont() {
  HFONT old = font_;
  font_ = CreateFontW(ScaleForDpi(kFontHeight, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                      kFontFace);
  for (HWND control : controls_) {
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  // Measured once per font, not on every resize.
  for (const ControlRow& row : kFormControls) {
    if (row.kind == ControlKind::Label) textSizes_[Index(row.id)] = TextSize(hwnd_, font_, row.text);
    if (row.label != nullptr) textSizes_[Index(LabelOf(row.id))] = TextSize(hwnd_, font_, row.label);
  }
  SendMessageW(Lst.Handle(), TVM_SETINDENT, static_cast<WPARAM>(ScaleForDpi(kTreeIndent, dpi_)), 0);
  if (old != nullptr) DeleteObject(old);
}

void TOrvane::LayOutControls() {
  if (controls_[Index(ControlId::Lst)] == nullptr) return;  // WM_SIZE before the controls exist
  RECT client;
  GetClientRect(hwnd_, &client);
  const Size size{client.right, client.bottom};
  HDWP batch = BeginDeferWindowPos(static_cast<int>(controls_.size()));
  auto place = [&](HWND hwnd, const Rect& r) {
    if (batch != nullptr) {
      batch = DeferWindowPos(batch, hwnd, nullptr, r.left, r.top, r.width, r.height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
  };
  for (const ControlRow& row : kFormControls) {
    if (row.id == ControlId::Label6) continue;  // fills ScrollBox1
    Rect r = LayOut(row.bounds, row.anchors, size, dpi_);
    if (row.kind == ControlKind::Label) {
      r = FitLabel(r, textSizes_[Index(row.id)], row.anchors, row.id == ControlId::Label2);
    }
    if (row.label != nullptr) {
      place(Control(LabelOf(row.id)), LabelBeside(r, textSizes_[Index(LabelOf(row.id))], dpi_));
    }
    // A drop-down combo box's window height includes its list.
    if (row.kind == ControlKind::ComboBox) r.height += ScaleForDpi(kComboDropHeight, dpi_);
    place(Control(row.id), r);
  }
  if (batch != nullptr) EndDeferWindowPos(batch);
}

void TOrvane::FormCreate() {
  LookUpGetLayeredWindowAttributes();
  EnableWindow(AlphaTrack.Handle(), GetLayeredWindowAttributesProc != nullptr);
  RefBtnClick();
  // The event watcher registers with its handler window here.
  AlphaSyncing = false;
}

void TOrvane::RefBtnClick() { tree.Rebuild(); }

void TOrvane::LstClick() {
  // The selection inspector runs here.
}

void TOrvane::LstChange() { LstClick(); }

void TOrvane::LstExpanded(TreeNode node) { tree.Expand(node); }

}  // namespace orvane
