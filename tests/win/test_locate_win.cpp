// orvane-cli's locate, resolve and image against the windows of another process: a
// locator still names the same control once its program has been started again, and a
// window's picture holds the window's own pixels.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "CliRun.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"

namespace orvane::testing {
namespace {

std::wstring Dec(HWND window) { return std::to_wstring(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window))); }
// The line orvane-cli prints for a handle.
std::string Line(HWND window) {
  return std::to_string(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window))) + "\n";
}

// One argument on a command line, quoted, its quotes escaped (it holds no backslashes).
std::wstring Quoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  for (wchar_t ch : text) {
    if (ch == L'"') quoted += L'\\';
    quoted += ch;
  }
  return quoted + L"\"";
}

// Waits for a condition that another process brings about, 10 s at most.
template <typename Condition>
bool Await(Condition condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

// The target with its two windows that locators name.
struct LocateScene {
  TargetProcess target;
  HWND tops[2] = {};
  LocateScene() {
    PostMessageW(target.Frame(), kLocateSceneMessage, 0, 0);
    Await([&] { return TopLevelWindowsOf(target.Id(), kLocateClass).size() == 2; });
    for (int i = 0; i < 2; ++i)
      tops[i] = FindWindowW(kLocateClass, kLocateCaptions[i]);
  }
  // The second of "Locate Two"'s buttons without an id, and its button inside the static.
  HWND Second() const { return FindWindowExW(tops[1], nullptr, L"Button", L"Second"); }
  HWND Deep() const { return GetDlgItem(FindWindowExW(tops[1], nullptr, L"Static", nullptr), kLocateDeepId); }
};

TEST(LocateWin, ALocatorResolvesToTheSameControlAfterItsProgramStartsAgain) {
  std::optional<LocateScene> scene(std::in_place);
  ASSERT_NE(scene->Second(), nullptr);
  ASSERT_NE(scene->Deep(), nullptr);
  const HWND oldSecond = scene->Second();

  struct Case {
    HWND window;
    const char* locator;
  } cases[] = {
      {scene->Second(), "orvane_target.exe/OrvaneLocateTarget[\"Locate Two\"]/Button[2]"},
      {scene->Deep(), "orvane_target.exe/OrvaneLocateTarget[\"Locate Two\"]/Static/Button[id=7]"},
      {GetDlgItem(scene->tops[0], kLocateEditId), "orvane_target.exe/OrvaneLocateTarget[\"Locate One\"]/Edit[id=15]"},
  };
  std::vector<std::wstring> locators;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    const CliRun located = Cli(L"locate " + Dec(c.window));
    ASSERT_EQ(located.exitCode, 0u) << located.err;
    EXPECT_EQ(located.out, std::string(c.locator) + "\n");
    locators.push_back(std::wstring(located.out.begin(), located.out.end() - 1));  // ASCII here
    const CliRun resolved = Cli(L"resolve " + Quoted(locators.back()));
    EXPECT_EQ(resolved.exitCode, 0u) << resolved.err;
    EXPECT_EQ(resolved.out, Line(c.window));
  }
  // A looser locator names a control of each window.
  const CliRun both = Cli(L"resolve orvane_target.exe/OrvaneLocateTarget/Edit");
  EXPECT_EQ(both.exitCode, 0u) << both.err;
  EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 2);

  // The program ends: nothing to locate or resolve.
  scene.reset();
  EXPECT_EQ(Cli(L"locate " + Dec(oldSecond)).exitCode, 2u);
  const CliRun none = Cli(L"resolve " + Quoted(locators[0]));
  EXPECT_EQ(none.exitCode, 2u);
  EXPECT_TRUE(none.out.empty());
  EXPECT_NE(none.err.find("no window matches"), std::string::npos) << none.err;

  // Started again: the same locators give the new windows' handles.
  scene.emplace();
  const HWND again[] = {scene->Second(), scene->Deep()};
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(again[i], nullptr);
    const CliRun resolved = Cli(L"resolve " + Quoted(locators[i]));
    EXPECT_EQ(resolved.exitCode, 0u) << resolved.err;
    EXPECT_EQ(resolved.out, Line(again[i]));
  }
  // A locator that cannot be read is a usage error, whatever the desktop holds.
  const CliRun unreadable = Cli(L"resolve " + Quoted(L"orvane_target.exe/OrvaneLocateTarget[0]"));
  EXPECT_EQ(unreadable.exitCode, 1u);
  EXPECT_NE(unreadable.err.find("cannot be read"), std::string::npos) << unreadable.err;
}

// A PNG decoded with the system's imaging component: its size and its pixels, 4 bytes each
// (blue, green, red, alpha), top row first. Nothing when it cannot be read.
struct Decoded {
  UINT width = 0, height = 0;
  std::vector<BYTE> pixels;
};
std::optional<Decoded> DecodePng(const std::wstring& path) {
  struct Com {
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~Com() {
      if (SUCCEEDED(result)) CoUninitialize();
    }
  } com;
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  std::optional<Decoded> decoded;
  Decoded d;
  GUID container{};
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
      SUCCEEDED(decoder->GetContainerFormat(&container)) && IsEqualGUID(container, GUID_ContainerFormatPng) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&d.width, &d.height)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                      WICBitmapPaletteTypeCustom))) {
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height * 4);
    if (SUCCEEDED(converter->CopyPixels(nullptr, d.width * 4, static_cast<UINT>(d.pixels.size()), d.pixels.data()))) {
      decoded = std::move(d);
    }
  }
  for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory}) {
    if (object != nullptr) object->Release();
  }
  return decoded;
}

// How many pixels differ from the colour.
std::size_t PixelsNotOf(const Decoded& picture, COLORREF colour) {
  std::size_t differ = 0;
  for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
    if (picture.pixels[i] != GetBValue(colour) || picture.pixels[i + 1] != GetGValue(colour) ||
        picture.pixels[i + 2] != GetRValue(colour) || picture.pixels[i + 3] != 255) {
      ++differ;
    }
  }
  return differ;
}

class WindowImageWin : public ::testing::Test {
 protected:
  static constexpr COLORREF kColour = RGB(20, 180, 90);
  // Shows the target's window of one colour at the point and waits until the screen shows it.
  HWND ShowPainted(int x, int y) {
    PostMessageW(target.Frame(), kPaintMessage, kColour, MAKELPARAM(x, y));
    HWND painted = nullptr;
    Await([&] {
      painted = TopLevelWindowOf(target.Id(), kPaintedClass);
      RECT r{};
      if (painted == nullptr || !IsWindowVisible(painted) || !GetWindowRect(painted, &r) || r.left != x) return false;
      const HDC screen = GetDC(nullptr);
      const COLORREF inside = GetPixel(screen, std::max(0, x) + 5, y + 5);
      ReleaseDC(nullptr, screen);
      return inside == kColour;
    });
    return painted;
  }
  ~WindowImageWin() override {
    DeleteFileW(path.c_str());
    DeleteFileW(base.c_str());
  }

  TargetProcess target;
  const std::wstring base = TempFile(L"img");
  const std::wstring path = base + L".png";
};

TEST_F(WindowImageWin, APngOfTheWindowsSizeHoldsItsPixels) {
  const HWND painted = ShowPainted(300, 200);
  ASSERT_NE(painted, nullptr);
  const CliRun run = Cli(L"image " + Dec(painted) + L" " + Quoted(path));
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(run.err, "");  // on the screen, shown, uncovered: nothing to say
  const std::optional<Decoded> picture = DecodePng(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, static_cast<UINT>(kPaintedWidth));
  EXPECT_EQ(picture->height, static_cast<UINT>(kPaintedHeight));
  EXPECT_EQ(PixelsNotOf(*picture, kColour), 0u);
}

TEST_F(WindowImageWin, APartOffTheScreenIsLeftOutAndCoveringWindowsAreSaid) {
  // 60 pixels of it left of the screen.
  HWND painted = ShowPainted(-60, 200);
  ASSERT_NE(painted, nullptr);
  CliRun run = Cli(L"image " + Dec(painted) + L" " + Quoted(path));
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find("off the screen"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("cover"), std::string::npos) << run.err;
  std::optional<Decoded> picture = DecodePng(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, static_cast<UINT>(kPaintedWidth - 60));
  EXPECT_EQ(picture->height, static_cast<UINT>(kPaintedHeight));
  EXPECT_EQ(PixelsNotOf(*picture, kColour), 0u);

  // A window of this process over a corner of it, above it in the z-order.
  painted = ShowPainted(300, 200);
  const HWND cover = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE,
                                     440, 280, 60, 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(cover, nullptr);
  run = Cli(L"image " + Dec(painted) + L" " + Quoted(path));
  DestroyWindow(cover);
  EXPECT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find("other windows cover part of it"), std::string::npos) << run.err;
  picture = DecodePng(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, static_cast<UINT>(kPaintedWidth));
}

TEST_F(WindowImageWin, AFileThatCannotBeWrittenOrAGoneWindowFails) {
  const HWND painted = ShowPainted(300, 200);
  ASSERT_NE(painted, nullptr);
  const std::wstring nowhere = base + L"\\no such folder\\shot.png";  // under a file
  const CliRun unwritable = Cli(L"image " + Dec(painted) + L" " + Quoted(nowhere));
  EXPECT_EQ(unwritable.exitCode, 1u);
  EXPECT_NE(unwritable.err.find("cannot be written"), std::string::npos) << unwritable.err;

  const HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const CliRun run = Cli(L"image " + Dec(gone) + L" " + Quoted(path));
  EXPECT_EQ(run.exitCode, 2u);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);  // nothing written
}

}  // namespace
}  // namespace orvane::testing
