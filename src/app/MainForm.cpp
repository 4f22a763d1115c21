#include "app/MainForm.h"

#include <commctrl.h>

#include <stdexcept>
#include <string_view>

#include "journal/DesktopJournalWindow.h"
#include "app/FormControls.h"
#include "model/WindowLabel.h"

namespace orvane {

std::unique_ptr<TOrvane> TOrvane::Create(HINSTANCE instance, FormOptions options) {
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                           GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMainWindowClass;
  if (!ScrollBox::Register(instance) || !RegisterClassOnce(wc)) {
    throw std::runtime_error("cannot register the main window class");
  }

  std::unique_ptr<TOrvane> form(new TOrvane);
  TOrvane* self = form.get();
  WindowTree& tree = form->treePanel.tree;
  tree.onRebuilt = [self](std::uint32_t listingMs) {
    self->autoRefresh.Ended(listingMs);
    self->DesktopSettled();
  };
  tree.onUpdated = [self](std::uint32_t updateMs) {
    self->autoRefresh.UpdateEnded(updateMs);
    self->DesktopSettled();
  };
  tree.onSelectedWindowChanged = [self] { self->commands.Reinspect(); };
  tree.onSelectionGone = [self] { self->commands.ClearInspector(); };
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  HWND hwnd = CreateWindowExW(exStyle, kMainWindowClass, kAppTitle, style, kDesignWindow.left, kDesignWindow.top,
                              kDesignWindow.width, kDesignWindow.height, nullptr, nullptr, instance, form.get());
  if (hwnd == nullptr) {
    if (form->createError_) std::rethrow_exception(form->createError_);
    throw std::runtime_error("cannot create the main window");
  }

  // The client area is what the layout is drawn for; size the frame around it.
  RECT frame{0, 0, ScaleForDpi(kDesignClient.width, form->dpi_), ScaleForDpi(kDesignClient.height, form->dpi_)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(form->dpi_));
  SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The event watcher is made last, after the controls and before FormCreate; it may
  // wait for the hook application's window before the main window is first shown.
  if (options.watchDesktop) {
    form->Watch(options.hookAppPath.empty() ? std::make_unique<TVorlWatch>()
                                            : std::make_unique<TVorlWatch>(options.hookAppPath));
  }

  RunHandler(hwnd, [&] { form->FormCreate(); });
  return form;
}

void TOrvane::Watch(std::unique_ptr<TVorlWatch> watcher) {
  VorlWatch = std::move(watcher);
  HWND hwnd = hwnd_;
  VorlWatch->onHandlerError = [hwnd](const std::exception& e) { ReportException(hwnd, e); };
  // Without the hook application Orvane is a plain inspector; the title says so quietly.
  // Back, it refreshes once for what happened meanwhile.
  VorlWatch->onConnectionChanged = [this, lost = false](bool connected) mutable {
    SetWindowTextW(hwnd_, connected ? kAppTitle : (std::wstring(kAppTitle) + L" (no desktop events)").c_str());
    // The tool windows first: the journal compares the desktop with what it knew before
    // the refresh lets anything else run.
    tools.ConnectionChanged(connected);
    if (connected && lost) RefBtnClick();
    lost = !connected;
  };
  VorlWatch->onKeyNative = [this](TVorlWatch& sender, std::int32_t key, const TVorlKeyInfo& info) {
    VorlWatchKeyNative(sender, key, info);
  };
  autoRefresh.Watch(*VorlWatch);
  autoRefresh.onWatcherEvent = [this](const DesktopEvent& event) {
    tools.WatcherEvent(event);
    if (event.kind == DesktopEvent::Kind::Activated) VorlWatchWindowActivated(*VorlWatch, ToHwnd(event.window));
  };
  autoRefresh.onDesktopEvent = [this](const DesktopEvent& event) {
    if (tools.PropertiesConcerned(event)) desktopChanged_ = true;
    findBar.DesktopChanged(event);
  };
}

void TOrvane::DesktopSettled() {
  // Once per update of the tree, however many events it took: a burst costs one more
  // read of the Properties window and one search of the find bar.
  if (std::exchange(desktopChanged_, false)) tools.DesktopChanged();
  findBar.DesktopSettled();
}

TOrvane::~TOrvane() {
  VorlWatch.reset();  // unregisters before the window it reports to goes
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

HWND TOrvane::Control(ControlId id) const {
  const int index = ControlIndex(id);
  return index < 0 ? nullptr : controls_[static_cast<std::size_t>(index)];
}

ControlWrapper* TOrvane::Wrapper(int id) {
  for (FormPanel* panel : Panels()) {
    if (ControlWrapper* wrapper = panel->Wrapper(static_cast<ControlId>(id))) return wrapper;
  }
  return nullptr;
}

LRESULT TOrvane::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      treePanel.pump.SetMainWindow(hwnd_);  // so that a rebuild's pass keeps dialog navigation
      autoRefresh.SetOwner(hwnd_);
      break;
    case WM_CREATE:
      try {
        dpi_ = static_cast<int>(GetDpiForWindow(hwnd_));
        CreateControls();
      } catch (...) {
        // Creation fails; Create raises the error for the program to report.
        createError_ = std::current_exception();
        return -1;
      }
      created_ = true;
      return 0;
    case WM_SIZE: LayOutControls(); return 0;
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
    case WM_ACTIVATE: OnActivate(wParam); return 0;
    case WM_COMMAND:
      if (!routing_) return 0;
      if (lParam != 0) {
        if (ControlWrapper* control = Wrapper(LOWORD(wParam))) control->OnCommand(HIWORD(wParam));
      } else if (HIWORD(wParam) == 1 && LOWORD(wParam) >= kShortcutSaveSnapshot && LOWORD(wParam) <= kShortcutJournal) {
        switch (LOWORD(wParam)) {
          case kShortcutSaveSnapshot: tools.SaveSnapshotOf(0); break;
          case kShortcutFind: findBar.Open(); break;
          case kShortcutFindNext: findBar.Next(); break;
          case kShortcutFindPrevious: findBar.Previous(); break;
          case kShortcutLogMessages: tools.OpenTool(kMenuLogMessages, treePanel.tree.SelectedHandle()); break;
          case kShortcutJournal: tools.OpenTool(kMenuDesktopJournal, treePanel.tree.SelectedHandle()); break;
          default: break;
        }
      } else if (LOWORD(wParam) == IDOK) {
        // Enter from the dialog manager: it presses the focused push button.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus) &&
            (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON))) {
          SendMessageW(focus, BM_CLICK, 0, 0);
        }
      }
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!routing_ || header == nullptr) return 0;
      if (ControlWrapper* control = Wrapper(static_cast<int>(header->idFrom))) {
        if (control->Handle() == header->hwndFrom) return control->OnNotify(*header);
      }
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (routing_ && lParam != 0) {
        if (ControlWrapper* control = Wrapper(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) control->OnScroll();
      }
      return 0;
    case WM_TIMER:
      if (routing_) {
        for (FormPanel* panel : Panels()) {
          if (panel->OnTimer(wParam)) return 0;
        }
      }
      if (wParam == kGoneChildrenTimerId) {
        if (routing_) {
          for (const DesktopEvent& event : treePanel.tree.GoneChildren(kGoneChildrenShare))
            autoRefresh.OnEvent(event);
        }
        return 0;
      }
      if (wParam == kRebuildRetryTimerId) {
        KillTimer(hwnd_, kRebuildRetryTimerId);
        if (routing_) treePanel.tree.RunPosted();
      }
      if (wParam == AutoRefresh::kHoldTimerId) {
        if (routing_) {
          autoRefresh.OnTimer(wParam);
        } else {
          KillTimer(hwnd_, AutoRefresh::kHoldTimerId);
        }
      }
      return 0;
    case kRebuildLaterMessage:
      if (routing_) treePanel.tree.RunPosted();
      return 0;
    case kPumpMarkerMessage: Win32MessagePump::MarkerDispatched(wParam); return 0;
    case WM_CLOSE: DestroyWindow(hwnd_); return 0;
    case WM_DESTROY:
      // From here on the controls are being destroyed: their events reach no handler.
      routing_ = false;
      for (FormPanel* panel : Panels())
        panel->Closing();
      if (created_) PostQuitMessage(0);  // a failed creation leaves the report to show
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void TOrvane::OnActivate(WPARAM wParam) {
  // The focus goes back to the control that had it, as in a dialog.
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
    return;
  }
  if (HIWORD(wParam) != 0) return;  // minimized
  HWND focus = lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_) &&
                       IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)
                   ? lastFocus_
                   : Control(ControlId::RefBtn);  // first in tab order
  SetFocus(focus != nullptr ? focus : hwnd_);
}

bool TOrvane::Post() { return PostMessageW(hwnd_, kRebuildLaterMessage, 0, 0) != FALSE; }

void TOrvane::PostByTimer() { SetTimer(hwnd_, kRebuildRetryTimerId, kRebuildRetryMs, nullptr); }

void TOrvane::CreateControls() {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));
  // The form's own controls in table order (the z-order is the tab order, and
  // ScrollBox1, made last, lies under Lst), then those that lie inside another.
  for (bool inside : {false, true}) {
    for (const ControlRow& row : kFormControls) {
      if ((row.parent != ControlId::None) != inside) continue;
      HWND parent = inside ? Control(row.parent) : hwnd_;
      void* param = nullptr;
      for (FormPanel* panel : Panels()) {
        if (param == nullptr) param = panel->CreateParam(row.id);
      }
      HWND hwnd = CreateFormControl(row, parent, instance, param);
      controls_[static_cast<std::size_t>(ControlIndex(row.id))] = hwnd;
      if (row.label != nullptr) {
        controls_[static_cast<std::size_t>(ControlIndex(row.labelId))] = CreateEditLabel(row, parent, instance);
      }
      if (ControlWrapper* wrapper = Wrapper(static_cast<int>(row.id))) wrapper->Attach(hwnd);
    }
  }
  for (FormPanel* panel : Panels())
    panel->Created(hwnd_);

  ApplyFont();
  LayOutControls();
  HWND treeControl = treePanel.Lst.Handle();
  tools.Attach(hwnd_, treePanel.Lst);
  tools.onStateChanged = [this] { commands.ReflectState(); };
  tools.onFind = [this] { findBar.Open(); };
  tools.isHit = [this](WindowHandle window) { return findBar.IsHit(window); };
  tools.leaveFilter = [this] { return findBar.LeaveOnlyMatches(); };
  tools.pinnedCaption = [this](WindowHandle window) -> std::optional<std::wstring> {
    const int pin = commands.Pins().IndexOf(HandleText(window));
    if (pin < 0) return std::nullopt;
    return commands.Pins().CaptionAt(static_cast<std::size_t>(pin));
  };
  statePanel.onAlphaSet = [this] {
    if (tools.Properties().Shown() == treePanel.tree.SelectedHandle()) tools.Properties().Refresh();
  };
  pinPanel.onPinsChanged = [this] {
    InvalidateRect(treePanel.Lst.Handle(), nullptr, FALSE);
    tools.Properties().Refresh();
  };
  findBar.Attach(hwnd_, treeControl);
  findBar.onOnlyMatches = [this](const std::vector<WindowHandle>* hits) {
    if (hits != nullptr) {
      treePanel.tree.ShowOnly(*hits);
    } else {
      treePanel.tree.ShowAll();
    }
  };
}

void TOrvane::ApplyFont() {
  UniqueFont font(CreateFontW(ScaleForDpi(kFontHeight, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              kFontFace));
  for (HWND control : controls_) {
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  }
  // Measured once per font, not on every resize.
  for (const ControlRow& row : kFormControls) {
    if (row.kind == ControlKind::Label) {
      textSizes_[static_cast<std::size_t>(ControlIndex(row.id))] = MeasureText(hwnd_, font.Get(), row.text);
    }
    if (row.label != nullptr) {
      textSizes_[static_cast<std::size_t>(ControlIndex(row.labelId))] = MeasureText(hwnd_, font.Get(), row.label);
    }
  }
  for (FormPanel* panel : Panels())
    panel->FontChanged(dpi_);
  font_ = std::move(font);  // the old font goes once no control uses it
}

void TOrvane::LayOutControls() {
  if (Control(ControlId::Lst) == nullptr) return;  // WM_SIZE before the controls exist
  RECT client;
  GetClientRect(hwnd_, &client);
  const Size size{client.right, client.bottom};
  HDWP batch = BeginDeferWindowPos(kControlCount);
  auto place = [&](HWND hwnd, const Rect& r) {
    if (batch != nullptr) {
      batch = DeferWindowPos(batch, hwnd, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  };
  for (const ControlRow& row : kFormControls) {
    if (row.settings & kFillsParent) continue;
    Rect r = LayOut(row.bounds, row.anchors, size, dpi_);
    if (row.kind == ControlKind::Label) {
      r = FitLabel(r, textSizes_[static_cast<std::size_t>(ControlIndex(row.id))], row.anchors,
                   (row.settings & kFixedSize) != 0);
    }
    if (row.label != nullptr) {
      place(Control(row.labelId),
            LabelBeside(r, textSizes_[static_cast<std::size_t>(ControlIndex(row.labelId))], dpi_));
    }
    // A drop-down combo box's window height includes its list.
    if (row.kind == ControlKind::ComboBox) r.height += ScaleForDpi(kComboDropHeight, dpi_);
    place(Control(row.id), r);
  }
  if (batch != nullptr) EndDeferWindowPos(batch);
}

}  // namespace orvane
