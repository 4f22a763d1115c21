#include "ui/TreeView.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "ui/ErrorReport.h"

namespace orvane {

namespace {
HTREEITEM ToItem(TreeNode node) { return reinterpret_cast<HTREEITEM>(node); }
TreeNode FromItem(HTREEITEM item) { return reinterpret_cast<TreeNode>(item); }
}  // namespace

void TreeView::OnAttached() {
  subclass_.Detach();
  if (hwnd_ != nullptr) {
    subclass_.Attach(hwnd_, [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      return OnControlMessage(hwnd, msg, wParam, lParam);
    });
  }
}

LRESULT TreeView::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The wrapper's own item calls go straight to the control's procedure, past the subclass
  // chain, which has no part in them: comctl32 looks the chain up with GetPropW on every
  // message, and Wine answers each from its server (about 0.1 ms), which made the thousand
  // insertions of a refresh cost a tenth of a second more.
  if (const WNDPROC own = subclass_.Underneath()) return CallWindowProcW(own, hwnd_, msg, wParam, lParam);
  return SendMessageW(hwnd_, msg, wParam, lParam);
}

LRESULT TreeView::OnControlMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CONTEXTMENU:
      if (!onContextMenu) break;
      RaiseContextMenu(lParam);
      return 0;
    case WM_KEYDOWN:
      // The menu key: its menu opens at the release unless the system has sent
      // WM_CONTEXTMENU by then.
      if (wParam == VK_APPS) menuKeyDown_ = true;
      if (onKeyDown && onKeyDown(static_cast<UINT>(wParam), false)) return 0;
      break;
    case WM_KEYUP:
      if (wParam == VK_APPS && menuKeyDown_ && onContextMenu) {
        RaiseContextMenu(-1);
        return 0;
      }
      break;
    case WM_SYSKEYDOWN:
      sysKeyHandled_ = false;
      // Shift+F10 itself: Wine's tree view does not turn it into WM_CONTEXTMENU.
      if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) && onContextMenu) {
        RaiseContextMenu(-1);
        return 0;
      }
      if (onKeyDown && onKeyDown(static_cast<UINT>(wParam), true)) {
        sysKeyHandled_ = true;
        return 0;
      }
      break;
    case WM_SYSCHAR:
      if (std::exchange(sysKeyHandled_, false)) return 0;
      break;
    case WM_TIMER:
      if (onTimer && onTimer(static_cast<UINT_PTR>(wParam))) return 0;
      break;
    default: break;
  }
  return subclass_.CallUnderneath(hwnd, msg, wParam, lParam);
}

bool TreeView::ItemRect(TreeNode node, bool textOnly, RECT& r) {
  // TVM_GETITEMRECT takes the item in the rectangle's place.
  HTREEITEM item = ToItem(node);
  static_assert(sizeof item <= sizeof r);
  std::memcpy(&r, &item, sizeof item);
  return Send(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r)) != FALSE;
}

void TreeView::RaiseContextMenu(LPARAM where) {
  menuKeyDown_ = false;
  TreeNode node = 0;
  POINT point{};
  if (where == -1) {
    node = Selected();
    RECT r{};
    if (node == 0 || !ItemRect(node, true, r)) return;
    point = {r.left, r.bottom};
    ClientToScreen(hwnd_, &point);
  } else {
    point = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    TVHITTESTINFO hit{};
    hit.pt = point;
    ScreenToClient(hwnd_, &hit.pt);
    node = FromItem(reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
    if (node == 0 || !(hit.flags & TVHT_ONITEM)) return;
  }
  onContextMenu(node, point);
}

LRESULT TreeView::DrawRow(NMTVCUSTOMDRAW& draw) {
  if (!onDrawRow) return CDRF_DODEFAULT;
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      TreeRowDraw row;
      row.node = static_cast<TreeNode>(draw.nmcd.dwItemSpec);
      row.tag = static_cast<WindowHandle>(draw.nmcd.lItemlParam);
      row.selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
      // Asked for the selected row only: under Wine each GetFocus is a round trip to its server.
      row.treeFocused = row.selected && GetFocus() == hwnd_;
      onDrawRow(row);
      if (!row.text && !row.background) return CDRF_DODEFAULT;
      if (row.text) draw.clrText = *row.text;
      if (row.background) draw.clrTextBk = *row.background;
      // The handler's colours, not the control's own selection colours, on every version.
      draw.nmcd.uItemState &= ~CDIS_SELECTED;
      return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
  }
}

LRESULT TreeView::OnNotify(const NMHDR& header) {
  // Drawing and the right click are no changes of the tree: they run outside the count
  // below, as the menu's commands may rebuild the tree.
  if (header.code == NM_CUSTOMDRAW) {
    LRESULT result = CDRF_DODEFAULT;
    RunWindowHandler(hwnd_, [&] { result = DrawRow(reinterpret_cast<NMTVCUSTOMDRAW&>(const_cast<NMHDR&>(header))); });
    return result;
  }
  if (header.code == NM_RCLICK && onContextMenu) {
    RunWindowHandler(hwnd_, [&] { RaiseContextMenu(static_cast<LPARAM>(GetMessagePos())); });
    return TRUE;  // handled: no WM_CONTEXTMENU after it
  }
  // A handler's error is reported here, inside the count: the report's message loop may
  // run a rebuild, which must wait until the control has left its own frames, where it
  // still works on the items the rebuild would delete.
  struct Depth {
    TreeView& tree;
    explicit Depth(TreeView& t) : tree(t) { ++tree.notificationDepth_; }
    ~Depth() {
      if (tree.notificationDepth_ == 1 && tree.onNotificationDone) {
        try {
          tree.onNotificationDone();
        } catch (...) {
          // Only posts a message; nothing to report.
        }
      }
      --tree.notificationDepth_;
    }
  } depth(*this);
  RunWindowHandler(hwnd_, [&] {
    switch (header.code) {
      case TVN_SELCHANGEDW:
        if (onChange) onChange();
        break;
      case TVN_ITEMEXPANDINGW: {
        const auto& tv = reinterpret_cast<const NMTREEVIEWW&>(header);
        if ((tv.action & (TVE_EXPAND | TVE_COLLAPSE)) == TVE_EXPAND && onExpanding) {
          onExpanding(FromItem(tv.itemNew.hItem));
        }
        break;  // 0: the expansion goes ahead
      }
      case NM_CLICK:
        if (onClick) onClick();
        break;
      default: break;
    }
  });
  return 0;
}

bool TreeView::IsShown() {
  // The control's own flag: while the main window is still hidden at start the tree
  // counts as shown.
  return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TreeView::SetShown(bool shown) {
  // Hiding the focused tree moves the focus to its parent; showing it again gives the
  // focus back, unless the user has put it elsewhere meanwhile.
  if (!shown) {
    const HWND focus = GetFocus();
    hadFocus_ = focus != nullptr && (focus == hwnd_ || IsChild(hwnd_, focus));
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  ShowWindow(hwnd_, SW_SHOW);
  if (std::exchange(hadFocus_, false)) {
    const HWND focus = GetFocus();
    if (focus == nullptr || focus == GetParent(hwnd_)) {
      if (GetActiveWindow() == GetAncestor(hwnd_, GA_ROOT)) SetFocus(hwnd_);
    }
  }
}

TreeNode TreeView::Next(TreeNode node, UINT relation) {
  return static_cast<TreeNode>(Send(TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(ToItem(node))));
}

TreeNode TreeView::Selected() { return Next(0, TVGN_CARET); }

void TreeView::Select(TreeNode node) {
  // TVN_SELCHANGED comes from the control itself, synchronously, when the selection moves.
  Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(ToItem(node)));
}

TreeNode TreeView::Parent(TreeNode node) { return Next(node, TVGN_PARENT); }

TreeNode TreeView::FirstChild(TreeNode node) { return node == 0 ? Next(0, TVGN_ROOT) : Next(node, TVGN_CHILD); }

TreeNode TreeView::NextSibling(TreeNode node) { return Next(node, TVGN_NEXT); }

std::wstring TreeView::Text(TreeNode node) {
  // A label holds at most two 259-character texts, the brackets and a handle.
  wchar_t buffer[1024];
  buffer[0] = L'\0';
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = ToItem(node);
  item.pszText = buffer;
  item.cchTextMax = static_cast<int>(std::size(buffer));
  if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
  // The control may point pszText at its own copy; either way it ends with a NUL.
  return std::wstring(item.pszText);
}

void TreeView::Clear() {
  // Move the selection off first, so that the change is raised the same way on every
  // version of the control; deleting the selected item may or may not notify.
  Select(0);
  ++generation_;
  Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

WindowHandle TreeView::Tag(TreeNode node) {
  TVITEMW item{};
  item.mask = TVIF_PARAM;
  item.hItem = ToItem(node);
  if (!Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<WindowHandle>(item.lParam);
}

void TreeView::SetText(TreeNode node, const std::wstring& text) {
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = ToItem(node);
  item.pszText = const_cast<wchar_t*>(text.c_str());
  Send(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

TreeNode TreeView::Insert(TreeNode parent, TreeNode after, const std::wstring& text, WindowHandle tag) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent == 0 ? TVI_ROOT : ToItem(parent);
  insert.hInsertAfter = after == kLastNode ? TVI_LAST : after == 0 ? TVI_FIRST : ToItem(after);
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = static_cast<LPARAM>(tag);
  return static_cast<TreeNode>(Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

TreeNode TreeView::FirstVisible() { return Next(0, TVGN_FIRSTVISIBLE); }

void TreeView::SetFirstVisible(TreeNode node) {
  Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(ToItem(node)));
}

void TreeView::Delete(TreeNode node) { Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(ToItem(node))); }

bool TreeView::Has(TreeNode node) {
  TVITEMW item{};
  item.mask = TVIF_HANDLE;
  item.hItem = ToItem(node);
  return node != 0 && Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != FALSE;
}

void TreeView::Expand(TreeNode node) { Send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(ToItem(node))); }

bool TreeView::IsExpanded(TreeNode node) {
  const auto state = static_cast<UINT>(Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(ToItem(node)), TVIS_EXPANDED));
  return (state & TVIS_EXPANDED) != 0;
}

void TreeView::EnsureVisible(TreeNode node) { Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(ToItem(node))); }

std::vector<TreeNode> TreeView::VisibleNodes() {
  std::vector<TreeNode> nodes;
  const auto count = static_cast<std::size_t>(Send(TVM_GETVISIBLECOUNT, 0, 0)) + 1;
  for (TreeNode node = FirstVisible(); node != 0 && nodes.size() < count; node = Next(node, TVGN_NEXTVISIBLE))
    nodes.push_back(node);
  return nodes;
}

void TreeView::RepaintNode(TreeNode node) {
  RECT r{};
  if (ItemRect(node, false, r)) InvalidateRect(hwnd_, &r, TRUE);
}

void TreeView::Repaint() {
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TreeView::DrawBuffered() {
  if (hwnd_ != nullptr) TreeView_SetExtendedStyle(hwnd_, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
}

void TreeView::SetIndent(int pixels) {
  if (hwnd_ != nullptr) Send(TVM_SETINDENT, static_cast<WPARAM>(pixels), 0);
}

void TreeView::BeginUpdate() {
  // Stop redrawing even while hidden: a tree view that may redraw works out its scroll
  // range on every insertion, and Wine's walks all items to do it, which makes filling a
  // tree quadratic (10,000 root items: about 2 s instead of 0.05 s).
  if (updateDepth_++ == 0) {
    repaintAfterUpdate_ = IsShown();  // only a shown tree needs repainting afterwards
    Send(WM_SETREDRAW, FALSE, 0);
  }
}

void TreeView::EndUpdate() {
  if (--updateDepth_ != 0) return;
  Send(WM_SETREDRAW, TRUE, 0);
  if (repaintAfterUpdate_) {
    repaintAfterUpdate_ = false;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  } else if (const LONG style = GetWindowLongW(hwnd_, GWL_STYLE); style & WS_VISIBLE) {
    // WM_SETREDRAW TRUE sets WS_VISIBLE where it reaches DefWindowProc: a hidden tree
    // stays hidden, so that it is not taken for shown (a rebuild's guard) or left unpainted
    // when it is shown again.
    SetWindowLongW(hwnd_, GWL_STYLE, style & ~WS_VISIBLE);
  }
}

}  // namespace orvane
