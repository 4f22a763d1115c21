#pragma once
// The windows that orvane_target.exe makes, shared by the program and its tests.
#include <string>

namespace orvane::testing {

inline constexpr wchar_t kFrameClass[] = L"OrvaneTestFrame";
inline constexpr wchar_t kFrameCaption[] = L"Target Frame";
inline constexpr wchar_t kPanelClass[] = L"OrvaneTestPanel";  // untitled child of the frame
inline constexpr wchar_t kGoCaption[] = L"Go";                 // a button inside the panel
inline constexpr wchar_t kUnicodeClass[] = L"OrvaneTest\u00dcnicode";
inline constexpr wchar_t kUnicodeCaption[] = L"\u65e5\u672c\u8a9e \u30a6\u30a3\u30f3\u30c9\u30a6 \u00e9\u00df";
inline constexpr wchar_t kBracketsClass[] = L"OrvaneTest]Brackets[";
inline constexpr wchar_t kBracketsCaption[] = L"a[1](b) ]x[";
inline constexpr wchar_t kEmptyClass[] = L"OrvaneTestEmpty";  // no caption
inline constexpr wchar_t kImeClass[] = L"IME";                // captioned, still untitled
inline constexpr wchar_t kImeCaption[] = L"Target IME";
inline constexpr wchar_t kLongClass[] = L"OrvaneTestLong";
inline const std::wstring kLongCaption = std::wstring(300, L'x') + L"END";
// With --many N: N top-level windows of this class, every third one untitled.
inline constexpr wchar_t kManyClass[] = L"OrvaneBenchWindow";

}  // namespace orvane::testing

// --- A target that stops answering (commands tests) ---------------------------------
namespace orvane::testing {
// Posted to any of the target's windows: its thread sleeps for WParam milliseconds
// without handling messages, as a program that has stopped answering does.
inline constexpr unsigned kHangMessage = 0x8000 + 0x4F;  // WM_APP + 0x4F
}  // namespace orvane::testing

// --- Bursts of top-level windows (watcher tests and benchmarks) ---------------------
namespace orvane::testing {
// Posted to the target's frame: it makes WParam hidden top-level windows of
// kBurstClass, one after another, titled "Burst window <n>".
inline constexpr unsigned kBurstCreateMessage = 0x8000 + 0x50;  // WM_APP + 0x50
// Posted to the target's frame: it destroys every window of its last bursts.
inline constexpr unsigned kBurstDestroyMessage = 0x8000 + 0x51;  // WM_APP + 0x51
inline constexpr wchar_t kBurstClass[] = L"OrvaneBurstWindow";
}  // namespace orvane::testing

// --- A window that reports its own values (Properties tests) --------------------------
// With --props <report path>: a shown top-level window of kPropsClass at kPropsPlace with
// a push button (id kPropsButtonId) inside. It keeps WS_EX_ACCEPTFILES from being set
// (a bit that does not take), and on kPropsReportMessage writes what it knows of itself
// to the report file as "key=value" lines, UTF-8.
namespace orvane::testing {
inline constexpr wchar_t kPropsClass[] = L"OrvanePropsTarget";
inline constexpr wchar_t kPropsCaption[] = L"Props Target";
inline constexpr wchar_t kPropsButtonCaption[] = L"Pick me";
inline constexpr int kPropsButtonId = 7;
inline constexpr wchar_t kPropsPropertyName[] = L"OrvaneTestProp";
inline constexpr unsigned kPropsReportMessage = 0x8000 + 0x52;  // WM_APP + 0x52
}  // namespace orvane::testing

// --- Windows changed by their own program (tree tests) ----------------------------------
// Posted to the target's frame, each acts on a window of the target itself:
namespace orvane::testing {
inline constexpr unsigned kDestroyOwnMessage = 0x8000 + 0x60;  // destroys window WParam
inline constexpr unsigned kSetParentMessage = 0x8000 + 0x61;   // SetParent(WParam, LParam)
inline constexpr unsigned kMakeChildMessage = 0x8000 + 0x62;   // a static "Made child" under WParam
}  // namespace orvane::testing

// --- A window that sets its own caption (message log tests) ---------------------------
namespace orvane::testing {
// Posted to the target's frame: the target gives window WParam the caption kOwnText
// followed by LParam "y"s (a send to its own window), then reads the first 7 characters
// back with WM_GETTEXT.
inline constexpr unsigned kSetOwnTextMessage = 0x8000 + 0x63;  // WM_APP + 0x63
inline constexpr wchar_t kOwnText[] = L"Set by itself \u65e5\u672c";
}  // namespace orvane::testing

// --- A program that sends itself addresses it never reads (message log tests) --------
namespace orvane::testing {
// Posted to the target's frame: the target makes (once) a hidden top-level window of
// kIgnorerClass whose procedure reads no parameter, and sends it WM_SETTEXT, WM_NOTIFY,
// WM_SIZING, WM_MOVING and WM_WINDOWPOSCHANGED, each with lParam kMadeUpAddress, in that
// order: legal, since nothing reads them. Sent to that window, kFaultCountMessage answers
// how many access violations the target's own first-chance handler has seen.
inline constexpr unsigned kSendMadeUpAddressesMessage = 0x8000 + 0x64;  // WM_APP + 0x64
inline constexpr unsigned kFaultCountMessage = 0x8000 + 0x65;           // WM_APP + 0x65
inline constexpr wchar_t kIgnorerClass[] = L"OrvaneTestIgnorer";
inline constexpr unsigned long long kMadeUpAddress = 0x10;
}  // namespace orvane::testing

// --- Controls that take their time to answer (control text tests) --------------------
namespace orvane::testing {
// Posted to the target's frame: WParam threads each make a hidden top-level window of
// kSlowClass with kSlowControls children of kSlowControlClass, which answer
// WM_GETTEXTLENGTH and WM_GETTEXT after LParam milliseconds each.
inline constexpr unsigned kSlowControlsMessage = 0x8000 + 0x66;  // WM_APP + 0x66
inline constexpr wchar_t kSlowClass[] = L"OrvaneSlowControls";
inline constexpr wchar_t kSlowControlClass[] = L"OrvaneSlowControl";
inline constexpr int kSlowControls = 200;
}  // namespace orvane::testing

// --- An edit whose content its caption does not hold (control text tests) ------------
namespace orvane::testing {
// Posted to the target's frame: the frame gets an edit (once), id kTextEditId, made with
// the caption kEditCaption; its whole content is then replaced through EM_REPLACESEL with
// kEditText followed by WParam "z"s, which leaves the caption the system stores as it was.
inline constexpr unsigned kFillEditMessage = 0x8000 + 0x80;  // WM_APP + 0x80
inline constexpr int kTextEditId = 0x80;
inline constexpr wchar_t kEditCaption[] = L"Start";
inline constexpr wchar_t kEditText[] = L"Hello from the edit \u65e5\u672c";
}  // namespace orvane::testing

// --- Windows named by locators, and a window of one colour (locator and image tests) ---
namespace orvane::testing {
// Posted to the target's frame: two hidden top-level windows of kLocateClass, captioned
// kLocateCaptions, each with an edit of id kLocateEditId, two buttons without an id
// ("First", "Second") and a static holding a button of id kLocateDeepId.
inline constexpr unsigned kLocateSceneMessage = 0x8000 + 0x90;  // WM_APP + 0x90
inline constexpr wchar_t kLocateClass[] = L"OrvaneLocateTarget";
inline constexpr const wchar_t* kLocateCaptions[2] = {L"Locate One", L"Locate Two"};
inline constexpr int kLocateEditId = 15;
inline constexpr int kLocateDeepId = 7;
// Posted to the target's frame: shows a borderless top-level window of kPaintedClass,
// kPaintedWidth x kPaintedHeight, at the screen point of LParam (x and y as signed 16-bit
// words, as MAKELPARAM packs them), on top of the others without activating it, painted
// all in the colour WParam (a COLORREF). Made on first use.
inline constexpr unsigned kPaintMessage = 0x8000 + 0x91;  // WM_APP + 0x91
inline constexpr wchar_t kPaintedClass[] = L"OrvanePaintedTarget";
inline constexpr int kPaintedWidth = 160, kPaintedHeight = 100;
}  // namespace orvane::testing

// --- A group box over the controls it frames (the picker's tests) --------------------
namespace orvane::testing {
// Posted to the target's frame: a shown top-level window of kGroupSceneClass (once) holding,
// made in this order (so the group box is the first of its siblings): a group box "Application settings" 20,20 300x200, a
// button "Add application..." 40,60 120x24 and a static "Label" 40,100 80x16 inside it, a
// panel 20,240 300x100 and a smaller static "Over the panel" 40,260 100x20 made after it.
inline constexpr unsigned kGroupSceneMessage = 0x8000 + 0x67;  // WM_APP + 0x67
inline constexpr wchar_t kGroupSceneClass[] = L"OrvaneGroupScene";
}  // namespace orvane::testing
