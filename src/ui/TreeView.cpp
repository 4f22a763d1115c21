#include "ui/TreeView.h"

#include <iterator>
#include <utility>

#include "ui/ErrorReport.h"

namespace orvane {

namespace {
HTREEITEM ToItem(TreeNode node) { return reinterpret_cast<HTREEITEM>(node); }
TreeNode FromItem(HTREEITEM item) { return reinterpret_cast<TreeNode>(item); }
}  // namespace

LRESULT TreeView::OnNotify(const NMHDR& header) {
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
  RunHandler(GetAncestor(hwnd_, GA_ROOT), [&] {
    switch (header.code) {
      case TVN_SELCHANGEDW:
        if (onChange) onChange();
        break;
      case TVN_ITEMEXPANDEDW: {
        const auto& tv = reinterpret_cast<const NMTREEVIEWW&>(header);
        if ((tv.action & (TVE_EXPAND | TVE_COLLAPSE)) == TVE_EXPAND && onExpanded) {
          onExpanded(FromItem(tv.itemNew.hItem));
        }
        break;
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
  return static_cast<TreeNode>(SendMessageW(hwnd_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(ToItem(node))));
}

TreeNode TreeView::Selected() { return Next(0, TVGN_CARET); }

void TreeView::Select(TreeNode node) {
  // TVN_SELCHANGED comes from the control itself, synchronously, when the selection moves.
  SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(ToItem(node)));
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
  if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
  // The control may point pszText at its own copy; either way it ends with a NUL.
  return std::wstring(item.pszText);
}

void TreeView::Clear() {
  // Move the selection off first, so that the change is raised the same way on every
  // version of the control; deleting the selected item may or may not notify.
  Select(0);
  ++generation_;
  SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

WindowHandle TreeView::Tag(TreeNode node) {
  TVITEMW item{};
  item.mask = TVIF_PARAM;
  item.hItem = ToItem(node);
  if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return static_cast<WindowHandle>(item.lParam);
}

void TreeView::SetText(TreeNode node, const std::wstring& text) {
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = ToItem(node);
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

TreeNode TreeView::Insert(TreeNode parent, TreeNode after, const std::wstring& text, WindowHandle tag) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent == 0 ? TVI_ROOT : ToItem(parent);
  insert.hInsertAfter = after == kLastNode ? TVI_LAST : after == 0 ? TVI_FIRST : ToItem(after);
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = static_cast<LPARAM>(tag);
  return static_cast<TreeNode>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

TreeNode TreeView::FirstVisible() { return Next(0, TVGN_FIRSTVISIBLE); }

void TreeView::SetFirstVisible(TreeNode node) {
  SendMessageW(hwnd_, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(ToItem(node)));
}

void TreeView::Delete(TreeNode node) { SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(ToItem(node))); }

void TreeView::BeginUpdate() {
  // Stop redrawing even while hidden: a tree view that may redraw works out its scroll
  // range on every insertion, and Wine's walks all items to do it, which makes filling a
  // tree quadratic (10,000 root items: about 2 s instead of 0.05 s).
  if (updateDepth_++ == 0) {
    repaintAfterUpdate_ = IsShown();  // only a shown tree needs repainting afterwards
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  }
}

void TreeView::EndUpdate() {
  if (--updateDepth_ != 0) return;
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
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
