#include "export/WindowImage.h"

#include <objbase.h>
#include <wincodec.h>

#include <string_view>

#include "common/Raii.h"
#include "winsys/FileWriting.h"

namespace orvane {

namespace {

bool Overlap(const RECT& a, const RECT& b) {
  RECT common{};
  return IntersectRect(&common, &a, &b) != FALSE;
}

// Windows keeps suspended store apps' windows visible but cloaked (not drawn); dwmapi is
// looked up, as a system may lack it.
bool IsCloaked(HWND window) {
  using GetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
  static const GetAttributeFn getAttribute = [] {
    const HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return dwm == nullptr ? nullptr
                          : reinterpret_cast<GetAttributeFn>(
                                reinterpret_cast<void (*)()>(GetProcAddress(dwm, "DwmGetWindowAttribute")));
  }();
  constexpr DWORD kCloaked = 14;  // DWMWA_CLOAKED
  DWORD cloaked = 0;
  return getAttribute != nullptr && SUCCEEDED(getAttribute(window, kCloaked, &cloaked, sizeof cloaked)) && cloaked != 0;
}

// Whether a shown window above the window, or above one of its ancestors among that
// one's siblings, overlaps the area.
bool CoveredByOthers(HWND window, const RECT& area) {
  for (HWND level = window; level != nullptr; level = GetAncestor(level, GA_PARENT)) {
    if (level == GetDesktopWindow()) break;
    for (HWND above = GetWindow(level, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
      RECT r{};
      if (IsWindowVisible(above) && !IsIconic(above) && GetWindowRect(above, &r) && Overlap(r, area) &&
          !IsCloaked(above)) {
        return true;
      }
    }
  }
  return false;
}

DWORD ErrorOf(HRESULT result) {
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result);
}

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
  T** Out() { return &p; }
};

// COM on this thread for as long as it lives; a thread that already has it keeps it.
struct ComScope {
  HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~ComScope() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
};

// The PNG's bytes, encoded in memory.
HRESULT EncodePng(const ScreenPicture& picture, std::string& png) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()));
  if (FAILED(hr)) return hr;
  ComPtr<IStream> stream;
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return hr;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()))) return hr;
  if (FAILED(hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache))) return hr;
  ComPtr<IWICBitmapFrameEncode> frame;
  if (FAILED(hr = encoder->CreateNewFrame(frame.Out(), nullptr))) return hr;
  if (FAILED(hr = frame->Initialize(nullptr))) return hr;
  if (FAILED(hr = frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height)))) return hr;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(hr = frame->SetPixelFormat(&format))) return hr;
  // An encoder that would store another format than the one handed to it would scramble it.
  if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  const UINT stride = static_cast<UINT>(picture.width) * 4;
  if (FAILED(hr =
                 frame->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(picture.pixels.size()),
                                    const_cast<BYTE*>(picture.pixels.data())))) {
    return hr;
  }
  if (FAILED(hr = frame->Commit())) return hr;
  if (FAILED(hr = encoder->Commit())) return hr;
  STATSTG stat{};
  if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME))) return hr;
  if (stat.cbSize.QuadPart > 0x7FFFFFFF) return E_OUTOFMEMORY;
  png.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
  const LARGE_INTEGER start{};
  if (FAILED(hr = stream->Seek(start, STREAM_SEEK_SET, nullptr))) return hr;
  ULONG read = 0;
  if (FAILED(hr = stream->Read(png.data(), static_cast<ULONG>(png.size()), &read))) return hr;
  return read == png.size() ? S_OK : E_FAIL;
}

}  // namespace

PictureOutcome TakeWindowPicture(HWND window, ScreenPicture& picture) {
  picture = {};
  RECT rect{};
  if (!IsWindow(window) || !GetWindowRect(window, &rect)) return PictureOutcome::Gone;
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  if (!IntersectRect(&picture.area, &rect, &screen)) return PictureOutcome::OffScreen;
  picture.clipped = !EqualRect(&picture.area, &rect);
  picture.width = picture.area.right - picture.area.left;
  picture.height = picture.area.bottom - picture.area.top;
  picture.hidden = !IsWindowVisible(window) || IsIconic(window);
  picture.covered = CoveredByOthers(window, picture.area);

  WindowDC screenDc(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  struct Dib {
    HBITMAP bitmap;
    ~Dib() {
      if (bitmap != nullptr) DeleteObject(bitmap);
    }
  } dib{CreateDIBSection(screenDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0)};
  struct MemoryDc {
    HDC dc;
    ~MemoryDc() {
      if (dc != nullptr) DeleteDC(dc);
    }
  } memory{CreateCompatibleDC(screenDc.Get())};
  if (dib.bitmap == nullptr || memory.dc == nullptr || bits == nullptr) return PictureOutcome::OffScreen;
  const HGDIOBJ previous = SelectObject(memory.dc, dib.bitmap);
  BitBlt(memory.dc, 0, 0, picture.width, picture.height, screenDc.Get(), picture.area.left, picture.area.top,
         SRCCOPY | CAPTUREBLT);
  GdiFlush();
  SelectObject(memory.dc, previous);
  const auto* from = static_cast<const std::uint8_t*>(bits);
  picture.pixels.assign(from, from + static_cast<std::size_t>(picture.width) * picture.height * 4);
  for (std::size_t i = 3; i < picture.pixels.size(); i += 4)
    picture.pixels[i] = 255;  // the screen has no alpha; BitBlt leaves the byte undefined
  // A window that went while it was copied leaves a picture of whatever was there.
  return IsWindow(window) ? PictureOutcome::Taken : PictureOutcome::Gone;
}

DWORD WritePng(const ScreenPicture& picture, const std::wstring& path) {
  const ComScope com;
  if (FAILED(com.result) && com.result != RPC_E_CHANGED_MODE) return ErrorOf(com.result);
  std::string png;
  if (const HRESULT hr = EncodePng(picture, png); FAILED(hr)) return ErrorOf(hr);
  return WriteWholeFile(path, png);
}

std::wstring PictureNotes(const ScreenPicture& picture) {
  std::wstring notes;
  auto add = [&](std::wstring_view note) {
    if (!notes.empty()) notes += L"; ";
    notes += note;
  };
  if (picture.clipped) add(L"part of the window is off the screen: only the part on it was saved");
  if (picture.hidden) add(L"the window is not shown: the picture is of what is on the screen in its place");
  if (picture.covered) add(L"other windows cover part of it, and show in the picture");
  return notes;
}

}  // namespace orvane
