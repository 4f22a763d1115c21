#pragma once
// The main window's controls as data: one row per control, with its bounds at 96 pixels
// per inch and the edges it is anchored to. The window is created from this table,
// scaled for its DPI and laid out again from it on every resize.
#include <cstdint>
#include <span>

namespace orvane {

enum class ControlKind { Label, ScrollBox, TreeView, Button, CheckBox, Edit, ListBox, TrackBar, ComboBox };

enum Anchor : unsigned { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };

// Command ids double as the controls' ids; a new control's id goes at the end.
// clang-format off
enum class ControlId : int {
  None = 0,  // no control: as a parent, the form itself
  RefBtn = 100, WVis, WEn, Cap, Change, TimerB, TimerE, TimH, TimT, AlphaTrack, Msg,
  WParamE, LParamE, PostM, Lst, ScrollBox1, Label1, Label2, Label3, Label4, Label5, Label6,
  CapLabel, WParamLabel, LParamLabel,
};
// clang-format on

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0, height = 0;
};

inline constexpr int kControlCount = 25;  // ids RefBtn up to LParamLabel

// What sets a control apart from others of its kind.
enum ControlSetting : unsigned {
  kTextCentred = 1,            // a label's text centred across it
  kTextCentredVertically = 2,  // and from top to bottom
  kFixedSize = 4,              // a label that keeps its size (and centre) unless its text needs more
  kFillsParent = 8,            // laid out by its parent, filling it
};

struct ControlRow {
  ControlId id;
  const wchar_t* name;
  ControlKind kind;
  const wchar_t* text;   // caption, or the initial text of an edit or combo box
  const wchar_t* label;  // the label to the left of a labelled edit, else nullptr
  Rect bounds;           // at 96 ppi, in the client area
  unsigned anchors;
  bool tabStop;  // reached by Tab, in the table's order
  bool visible;
  ControlId labelId = ControlId::None;  // the id of `label`
  ControlId parent = ControlId::None;   // None: the form
  unsigned settings = 0;                // ControlSetting flags
};

inline constexpr int kDesignDpi = 96;
inline constexpr Size kDesignClient{557, 422};
inline constexpr Rect kDesignWindow{193, 114, 565, 456};
inline constexpr Size kMinimumWindow{550, 350};
inline constexpr int kLabelSpacing = 3;  // between a labelled edit and its label
inline constexpr int kTreeIndent = 19;
inline constexpr int kFontHeight = -11;  // "MS Sans Serif", 8 points at 96 ppi
inline constexpr int kAlphaMin = 0, kAlphaMax = 255;

// The form's own controls are made in this order, which is their z-order and so their
// tab order: a new control's row goes where Tab should reach it. The controls that take
// no focus follow; ScrollBox1 is last so that it lies under the tree.
extern const std::span<const ControlRow> kFormControls;

const ControlRow& FormControl(ControlId id);

// A control id's place among the kControlCount ids; -1 for None or an unknown id.
int ControlIndex(ControlId id);
int ControlIndex(int id);

int ScaleForDpi(int value, int dpi);

// Where a control stands in a client area of the given size at the given DPI: its
// bounds scaled, then moved and stretched by its anchors. Without left and right it
// keeps its centre at the same fraction of the width (likewise for top and bottom).
Rect LayOut(const Rect& designBounds, unsigned anchors, Size client, int dpi);

// A label sized to its text, as fonts differ between systems: it keeps the edge it is
// anchored to (its left edge when it has none on either side). A fixed-size label keeps
// its size and centre unless its text needs more room.
Rect FitLabel(const Rect& laidOut, Size text, unsigned anchors, bool fixedSize);

// Where a labelled edit's label stands: left of the edit, vertically centred on it.
Rect LabelBeside(const Rect& edit, Size labelSize, int dpi);

}  // namespace orvane
