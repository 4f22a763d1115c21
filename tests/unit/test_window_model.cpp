#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "model/WindowModel.h"

namespace orvane {
namespace {

using testing::FakeDesktop;

TEST(WindowModel, AWindowReadForTheTreeHasItsCaptionClassTitleAndChildren) {
  FakeDesktop desktop;
  const WindowHandle top = desktop.Add(L"Top", L"Frame");
  const WindowHandle panel = desktop.Add(L"", L"Panel", top);
  const WindowHandle ok = desktop.Add(L"OK", L"Button", panel);
  const WindowHandle ime = desktop.Add(L"Default IME", L"IME");

  const ListedWindow topRecord = ReadWindow(desktop, top, 0);
  EXPECT_EQ(topRecord.handle, top);
  EXPECT_EQ(topRecord.parent, 0u);
  EXPECT_EQ(topRecord.caption, L"Top");
  EXPECT_EQ(topRecord.className, L"Frame");
  EXPECT_TRUE(topRecord.titled);
  EXPECT_TRUE(topRecord.hasChildren);
  EXPECT_FALSE(ReadWindow(desktop, ime, 0).titled);  // input-method windows count as untitled

  const ListedWindow okRecord = ReadWindow(desktop, ok, panel);
  EXPECT_EQ(okRecord.parent, panel);  // as the caller knows it
  EXPECT_FALSE(okRecord.hasChildren);
  EXPECT_FALSE(ReadWindow(desktop, panel, top).titled);  // no caption
}

}  // namespace
}  // namespace orvane
