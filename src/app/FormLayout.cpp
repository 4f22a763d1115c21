#include "app/FormLayout.h"

#include <cstdint>
#include <stdexcept>

namespace orvane {

namespace {
constexpr unsigned kLT = kAnchorLeft | kAnchorTop;
constexpr unsigned kLB = kAnchorLeft | kAnchorBottom;
constexpr unsigned kRB = kAnchorRight | kAnchorBottom;
constexpr unsigned kLRB = kAnchorLeft | kAnchorRight | kAnchorBottom;
constexpr unsigned kAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;
using K = ControlKind;
using I = ControlId;
}  // namespace

// clang-format off
namespace {
constexpr ControlRow kRows[] = {
  // id             name           kind          text                                     label         bounds at 96 ppi       anchors        tab    visible label id, parent, settings
  {I::RefBtn,     L"RefBtn",     K::Button,    L"Refresh List",                         nullptr,      {476, 261, 75, 25},    kRB,           true,  true},
  {I::WVis,       L"WVis",       K::CheckBox,  L"Visible",                              nullptr,      {8, 264, 137, 17},     kLB,           true,  true},
  {I::WEn,        L"WEn",        K::CheckBox,  L"Enabled",                              nullptr,      {168, 264, 129, 17},   kLB,           true,  true},
  {I::Cap,        L"Cap",        K::Edit,      L"",                                     L"Caption:",  {48, 295, 261, 21},    kLRB,          true,  true, I::CapLabel},
  {I::Change,     L"Change",     K::Button,    L"Change",                               nullptr,      {316, 293, 75, 25},    kRB,           true,  true},
  {I::TimerB,     L"TimerB",     K::Button,    L"Timer Start",                          nullptr,      {396, 293, 75, 25},    kRB,           true,  true},
  {I::TimerE,     L"TimerE",     K::Button,    L"Timer Stop",                           nullptr,      {476, 293, 75, 25},    kRB,           true,  true},
  {I::TimH,       L"TimH",       K::ListBox,   L"",                                     nullptr,      {376, 120, 57, 57},    kLT,           true,  false},
  {I::TimT,       L"TimT",       K::ListBox,   L"",                                     nullptr,      {384, 128, 57, 57},    kLT,           true,  false},
  {I::AlphaTrack, L"AlphaTrack", K::TrackBar,  L"",                                     nullptr,      {40, 325, 513, 33},    kLRB,          true,  true},
  {I::Msg,        L"Msg",        K::ComboBox,  L"WM_NULL=$0000",                        nullptr,      {88, 368, 151, 21},    kLRB,          true,  true},
  {I::WParamE,    L"WParamE",    K::Edit,      L"0",                                    L"WParam:",   {294, 368, 57, 21},    kRB,           true,  true, I::WParamLabel},
  {I::LParamE,    L"LParamE",    K::Edit,      L"0",                                    L"LParam:",   {406, 368, 57, 21},    kRB,           true,  true, I::LParamLabel},
  {I::PostM,      L"PostM",      K::Button,    L"Send",                                 nullptr,      {478, 366, 75, 25},    kRB,           true,  true},
  {I::Lst,        L"Lst",        K::TreeView,  L"",                                     nullptr,      {8, 8, 541, 249},      kAll,          true,  true},
  {I::Label1,     L"Label1",     K::Label,     L"Show/Hide: Ctrl+Shift+~",              nullptr,      {8, 405, 115, 13},     kLB,           false, true},
  {I::Label3,     L"Label3",     K::Label,     L"Show Last Hidden Window: Ctrl+Shift+2", nullptr,     {357, 405, 189, 13},   kRB,           false, true},
  {I::Label2,     L"Label2",     K::Label,     L"Hide Active Window: Ctrl+Shift+1",     nullptr,      {159, 405, 157, 13},   kAnchorBottom, false, true, I::None, I::None, kTextCentred | kFixedSize},
  {I::Label4,     L"Label4",     K::Label,     L"Alpha:",                               nullptr,      {8, 333, 30, 13},      kLB,           false, true},
  {I::Label5,     L"Label5",     K::Label,     L"Send Message:",                        nullptr,      {8, 372, 74, 13},      kLB,           false, true},
  {I::Label6,     L"Label6",     K::Label,     L"Updating list...",                     nullptr,      {0, 0, 0, 0},          kAll,          false, true, I::None, I::ScrollBox1,
   kTextCentred | kTextCentredVertically | kFillsParent},
  {I::ScrollBox1, L"ScrollBox1", K::ScrollBox, L"",                                     nullptr,      {8, 8, 541, 249},      kAll,          true,  true},
};
}  // namespace
// clang-format on

const std::span<const ControlRow> kFormControls = kRows;

const ControlRow& FormControl(ControlId id) {
  for (const ControlRow& row : kFormControls) {
    if (row.id == id) return row;
  }
  throw std::out_of_range("no such control");
}

int ControlIndex(int id) {
  const int index = id - static_cast<int>(ControlId::RefBtn);
  return index >= 0 && index < kControlCount ? index : -1;
}

int ControlIndex(ControlId id) { return ControlIndex(static_cast<int>(id)); }

int ScaleForDpi(int value, int dpi) {
  // Rounded like MulDiv, halves away from zero.
  const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
  const std::int64_t half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

namespace {
// One axis: position and extent in a client extent, from the design ones.
void LayOutAxis(int designPos, int designExtent, int designClient, int client, bool nearEdge, bool farEdge, int& pos,
                int& extent) {
  const int farGap = designClient - designPos - designExtent;
  if (nearEdge && farEdge) {
    pos = designPos;
    extent = client - farGap - designPos;
  } else if (farEdge) {
    pos = client - farGap - designExtent;
    extent = designExtent;
  } else if (nearEdge) {
    pos = designPos;
    extent = designExtent;
  } else {
    // Keep the centre at the same fraction of the client extent.
    const std::int64_t centre2 = 2LL * designPos + designExtent;  // twice the centre
    const std::int64_t scaled = designClient > 0 ? centre2 * client / designClient : centre2;
    pos = static_cast<int>((scaled - designExtent) / 2);
    extent = designExtent;
  }
  if (extent < 0) extent = 0;
}
}  // namespace

Rect LayOut(const Rect& designBounds, unsigned anchors, Size client, int dpi) {
  const Rect b{ScaleForDpi(designBounds.left, dpi), ScaleForDpi(designBounds.top, dpi),
               ScaleForDpi(designBounds.width, dpi), ScaleForDpi(designBounds.height, dpi)};
  const Size design{ScaleForDpi(kDesignClient.width, dpi), ScaleForDpi(kDesignClient.height, dpi)};
  Rect r;
  LayOutAxis(b.left, b.width, design.width, client.width, anchors & kAnchorLeft, anchors & kAnchorRight, r.left,
             r.width);
  LayOutAxis(b.top, b.height, design.height, client.height, anchors & kAnchorTop, anchors & kAnchorBottom, r.top,
             r.height);
  return r;
}

Rect FitLabel(const Rect& laidOut, Size text, unsigned anchors, bool fixedSize) {
  Rect r = laidOut;
  if (r.height < text.height) r.height = text.height;
  if (fixedSize) {
    if (text.width > r.width) {
      r.left -= (text.width - r.width) / 2;
      r.width = text.width;
    }
  } else {
    if ((anchors & kAnchorRight) && !(anchors & kAnchorLeft)) r.left += r.width - text.width;
    r.width = text.width;
  }
  return r;
}

Rect LabelBeside(const Rect& edit, Size labelSize, int dpi) {
  const int spacing = ScaleForDpi(kLabelSpacing, dpi);
  return {edit.left - spacing - labelSize.width, edit.top + (edit.height - labelSize.height) / 2, labelSize.width,
          labelSize.height};
}

}  // namespace orvane
