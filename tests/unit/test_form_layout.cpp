#include <gtest/gtest.h>

#include "app/FormLayout.h"

namespace orvane {
namespace {

Rect At(ControlId id, Size client, int dpi = kDesignDpi) {
  const ControlRow& row = FormControl(id);
  return LayOut(row.bounds, row.anchors, client, dpi);
}

TEST(FormLayout, DesignSizeGivesTheDesignBoundsAtEveryDpiScale) {
  for (int dpi : {96, 120, 144, 192}) {
    const Size client{ScaleForDpi(kDesignClient.width, dpi), ScaleForDpi(kDesignClient.height, dpi)};
    for (const ControlRow& row : kFormControls) {
      const Rect& b = row.bounds;
      const Rect expected{ScaleForDpi(b.left, dpi), ScaleForDpi(b.top, dpi),
                          ScaleForDpi(b.width, dpi), ScaleForDpi(b.height, dpi)};
      const Rect got = LayOut(b, row.anchors, client, dpi);
      // The centred label may be a pixel off from rounding its centre.
      const int slack = row.anchors & (kAnchorLeft | kAnchorRight) ? 0 : 1;
      EXPECT_NEAR(got.left, expected.left, slack) << dpi;
      EXPECT_EQ(got.top, expected.top);
      EXPECT_EQ(got.width, expected.width);
      EXPECT_EQ(got.height, expected.height);
    }
  }
}

TEST(FormLayout, GrowingStretchesByAnchorsAndKeepsBottomRowsAtTheirDistance) {
  const Size big{kDesignClient.width + 200, kDesignClient.height + 100};
  struct Case {
    ControlId id;
    Rect expected;
  } cases[] = {
      {ControlId::Lst, {8, 8, 741, 349}},           // stretches both ways
      {ControlId::ScrollBox1, {8, 8, 741, 349}},    // stays under the tree
      {ControlId::Cap, {48, 395, 461, 21}},         // stretches across, keeps bottom gap
      {ControlId::AlphaTrack, {40, 425, 713, 33}},
      {ControlId::Msg, {88, 468, 351, 21}},
      {ControlId::RefBtn, {676, 361, 75, 25}},      // moves with the bottom-right corner
      {ControlId::PostM, {678, 466, 75, 25}},
      {ControlId::WVis, {8, 364, 137, 17}},         // keeps left, follows the bottom
      {ControlId::Label1, {8, 505, 115, 13}},
      {ControlId::Label3, {557, 505, 189, 13}},
      {ControlId::TimH, {376, 120, 57, 57}},        // unanchored: keeps left and top
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(c.id, big), c.expected) << static_cast<int>(c.id);
  }
  // The middle hot-key label keeps its centre at the same fraction of the width.
  const Rect label2 = At(ControlId::Label2, big);
  const double designFraction = (159 + 157 / 2.0) / kDesignClient.width;
  EXPECT_NEAR((label2.left + label2.width / 2.0) / big.width, designFraction, 0.003);
  EXPECT_EQ(label2.width, 157);
}

TEST(FormLayout, TabOrderIsDenseAndUnique) {
  // Tab follows the order the form's own controls are made in, the table's: a stop inside
  // another control would be made after them all and fall out of it.
  int stops = 0;
  for (const ControlRow& row : kFormControls) {
    if (!row.tabStop) continue;
    EXPECT_EQ(row.parent, ControlId::None) << static_cast<int>(row.id);
    ++stops;
  }
  EXPECT_EQ(stops, 16);
}

TEST(FormLayout, LabelsFitTheirTextKeepingTheAnchoredEdge) {
  const Rect laid{100, 50, 120, 13};
  struct Case {
    unsigned anchors;
    bool fixed;
    Size text;
    Rect expected;
  } cases[] = {
      {kAnchorLeft | kAnchorBottom, false, {150, 14}, {100, 50, 150, 14}},
      {kAnchorLeft | kAnchorBottom, false, {90, 13}, {100, 50, 90, 13}},
      {kAnchorRight | kAnchorBottom, false, {150, 13}, {70, 50, 150, 13}},  // right edge stays at 220
      {kAnchorBottom, true, {100, 13}, {100, 50, 120, 13}},                // fits: unchanged
      {kAnchorBottom, true, {160, 13}, {80, 50, 160, 13}},                 // grows about its centre
  };
  for (const Case& c : cases) EXPECT_EQ(FitLabel(laid, c.text, c.anchors, c.fixed), c.expected);
}

TEST(FormLayout, LabelStandsLeftOfItsEditCentredOnIt) {
  const Rect edit{48, 295, 261, 21};
  EXPECT_EQ(LabelBeside(edit, {40, 13}, 96), (Rect{5, 299, 40, 13}));
  EXPECT_EQ(ScaleForDpi(13, 120), 16);  // 16.25
  EXPECT_EQ(ScaleForDpi(5, 144), 8);    // 7.5 rounds up
}

}  // namespace
}  // namespace orvane
