// Which sibling under the pointer the picker goes into.
#include <gtest/gtest.h>

#include "model/PointPick.h"

namespace orvane {
namespace {

TEST(PointPick, TheSmallestWinsAndAGroupBoxOnlyWhereNothingElseIs) {
  const PointCandidate group{366 * 341, true}, button{100 * 24, false}, label{60 * 16, false}, page{400 * 300, false};
  struct Case {
    const char* what;
    std::vector<PointCandidate> siblings;  // topmost first
    std::optional<std::size_t> picked;
  } cases[] = {
      {"a group box above the button it frames", {group, button}, 1},
      {"a tab page spanning a control", {page, button}, 1},
      {"the smaller of two controls, whatever their order", {label, button}, 0},
      {"the smaller of two controls, whatever their order", {button, label}, 1},
      {"equal: the topmost", {button, button}, 0},
      {"only group boxes: the smaller", {group, PointCandidate{50 * 50, true}}, 1},
      {"nothing there", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PickAmongSiblings(c.siblings), c.picked) << c.what;
}

}  // namespace
}  // namespace orvane
