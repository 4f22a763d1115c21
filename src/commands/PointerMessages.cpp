#include "commands/PointerMessages.h"

#include <algorithm>
#include <array>

namespace orvane {

namespace {

struct Entry {
  MessageId msg;
  PointerParams params;
};

constexpr PointerParams kL{false, true, true};       // LParam, copied between processes
constexpr PointerParams kWL{true, true, true};       // both, copied between processes
constexpr PointerParams kLOwn{false, true, false};   // LParam, used only by the receiver

// Sorted by number. The copied ones are the system messages the window system marshals
// (as Windows documents for WM_COPYDATA, WM_SETTEXT, WM_GETTEXT and the list and combo
// box string messages, and as Wine implements the same list).
constexpr std::array kTable = {
    Entry{0x0001, kL},     // WM_CREATE
    Entry{0x000C, kL},     // WM_SETTEXT
    Entry{0x000D, kL},     // WM_GETTEXT
    Entry{0x001A, kL},     // WM_WININICHANGE, WM_SETTINGCHANGE
    Entry{0x001B, kL},     // WM_DEVMODECHANGE
    Entry{0x0024, kL},     // WM_GETMINMAXINFO
    Entry{0x002B, kL},     // WM_DRAWITEM
    Entry{0x002C, kL},     // WM_MEASUREITEM
    Entry{0x002D, kL},     // WM_DELETEITEM
    Entry{0x0039, kL},     // WM_COMPAREITEM
    Entry{0x0046, kL},     // WM_WINDOWPOSCHANGING
    Entry{0x0047, kL},     // WM_WINDOWPOSCHANGED
    Entry{0x0049, kL},     // WM_COPYGLOBALDATA: Wine copies its block between processes
    Entry{0x004A, kL},     // WM_COPYDATA
    Entry{0x004E, kLOwn},  // WM_NOTIFY: passed as it is, not copied
    Entry{0x0053, kL},     // WM_HELP
    Entry{0x007C, kL},     // WM_STYLECHANGING
    Entry{0x007D, kL},     // WM_STYLECHANGED
    Entry{0x0081, kL},     // WM_NCCREATE
    Entry{0x0083, kL},     // WM_NCCALCSIZE
    Entry{0x0087, kL},     // WM_GETDLGCODE
    Entry{0x00B0, kWL},    // EM_GETSEL
    Entry{0x00B2, kL},     // EM_GETRECT
    Entry{0x00B3, kL},     // EM_SETRECT
    Entry{0x00B4, kL},     // EM_SETRECTNP
    Entry{0x00BC, kLOwn},  // EM_SETHANDLE: a local memory handle of the receiver
    Entry{0x00C2, kL},     // EM_REPLACESEL
    Entry{0x00C4, kL},     // EM_GETLINE
    Entry{0x00CB, kL},     // EM_SETTABSTOPS
    Entry{0x00D0, kLOwn},  // EM_SETWORDBREAKPROC: code the receiver calls
    Entry{0x00E3, kWL},    // SBM_GETRANGE
    Entry{0x00E9, kL},     // SBM_SETSCROLLINFO
    Entry{0x00EA, kL},     // SBM_GETSCROLLINFO
    Entry{0x00EB, kL},     // SBM_GETSCROLLBARINFO
    Entry{0x0124, kLOwn},  // WM_MENUGETOBJECT
    Entry{0x0140, kWL},    // CB_GETEDITSEL
    Entry{0x0143, kL},     // CB_ADDSTRING
    Entry{0x0145, kL},     // CB_DIR
    Entry{0x0148, kL},     // CB_GETLBTEXT
    Entry{0x014A, kL},     // CB_INSERTSTRING
    Entry{0x014C, kL},     // CB_FINDSTRING
    Entry{0x014D, kL},     // CB_SELECTSTRING
    Entry{0x0152, kL},     // CB_GETDROPPEDCONTROLRECT
    Entry{0x0158, kL},     // CB_FINDSTRINGEXACT
    Entry{0x0164, kL},     // CB_GETCOMBOBOXINFO
    Entry{0x0180, kL},     // LB_ADDSTRING
    Entry{0x0181, kL},     // LB_INSERTSTRING
    Entry{0x0189, kL},     // LB_GETTEXT
    Entry{0x018C, kL},     // LB_SELECTSTRING
    Entry{0x018D, kL},     // LB_DIR
    Entry{0x018F, kL},     // LB_FINDSTRING
    Entry{0x0191, kL},     // LB_GETSELITEMS
    Entry{0x0192, kL},     // LB_SETTABSTOPS
    Entry{0x0196, kL},     // LB_ADDFILE
    Entry{0x0198, kL},     // LB_GETITEMRECT
    Entry{0x01A2, kL},     // LB_FINDSTRINGEXACT
    Entry{0x0213, kL},     // WM_NEXTMENU
    Entry{0x0214, kL},     // WM_SIZING
    Entry{0x0216, kL},     // WM_MOVING
    Entry{0x0219, kL},     // WM_DEVICECHANGE
    Entry{0x0220, kL},     // WM_MDICREATE
    Entry{0x0229, kL},     // WM_MDIGETACTIVE
    Entry{0x0288, kLOwn},  // WM_IME_REQUEST
    Entry{0x02E0, kLOwn},  // WM_DPICHANGED: the suggested rectangle
    Entry{0x030C, kL},     // WM_ASKCBFORMATNAME
    Entry{0x033F, kLOwn},  // WM_GETTITLEBARINFOEX
};

static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Entry& a, const Entry& b) { return a.msg < b.msg; }));

}  // namespace

PointerParams MessagePointerParams(MessageId msg) {
  const auto it = std::lower_bound(kTable.begin(), kTable.end(), msg,
                                   [](const Entry& e, MessageId m) { return e.msg < m; });
  return it != kTable.end() && it->msg == msg ? it->params : PointerParams{};
}

bool SafeForOwnWindows(MessageId msg) {
  // System messages whose parameters are plain values and that only ask for a value:
  // no address, no state change, no creation, destruction or command behind them.
  static constexpr std::array<MessageId, 31> kValueQueries = {
      0x0000,  // WM_NULL
      0x000E,  // WM_GETTEXTLENGTH
      0x0031,  // WM_GETFONT
      0x0033,  // WM_GETHOTKEY
      0x0037,  // WM_QUERYDRAGICON
      0x007F,  // WM_GETICON
      0x0084,  // WM_NCHITTEST
      0x00B8,  // EM_GETMODIFY
      0x00BA,  // EM_GETLINECOUNT
      0x00BB,  // EM_LINEINDEX
      0x00C1,  // EM_LINELENGTH
      0x00C6,  // EM_CANUNDO
      0x00C9,  // EM_LINEFROMCHAR
      0x00CE,  // EM_GETFIRSTVISIBLELINE
      0x00D2,  // EM_GETPASSWORDCHAR
      0x00D4,  // EM_GETMARGINS
      0x00D5,  // EM_GETLIMITTEXT
      0x00E1,  // SBM_GETPOS
      0x00F0,  // BM_GETCHECK
      0x00F2,  // BM_GETSTATE
      0x0129,  // WM_QUERYUISTATE
      0x0146,  // CB_GETCOUNT
      0x0147,  // CB_GETCURSEL
      0x0149,  // CB_GETLBTEXTLEN
      0x0154,  // CB_GETITEMHEIGHT
      0x0156,  // CB_GETEXTENDEDUI
      0x0157,  // CB_GETDROPPEDSTATE
      0x0188,  // LB_GETCURSEL
      0x018A,  // LB_GETTEXTLEN
      0x018B,  // LB_GETCOUNT
      0x01A1,  // LB_GETITEMHEIGHT
  };
  static_assert(std::is_sorted(kValueQueries.begin(), kValueQueries.end()));
  return std::binary_search(kValueQueries.begin(), kValueQueries.end(), msg);
}

SendCheck CheckSend(MessageId msg, WParam wParam, LParam lParam, bool toOwnProcess) {
  const PointerParams pointers = MessagePointerParams(msg);
  const bool typedAddress = (pointers.wParam && wParam != 0) || (pointers.lParam && lParam != 0);
  if (!toOwnProcess) {
    return pointers.marshalled && typedAddress ? SendCheck::RefusePointer : SendCheck::Send;
  }
  if (typedAddress) return SendCheck::RefusePointer;
  return SafeForOwnWindows(msg) ? SendCheck::Send : SendCheck::RefuseOwnWindow;
}

}  // namespace orvane
