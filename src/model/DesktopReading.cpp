#include "model/DesktopReading.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "model/WindowLabel.h"

namespace orvane {

DocumentWindow DocumentWindowFrom(const WindowFactSheet& sheet) {
  DocumentWindow w;
  w.handle = static_cast<std::uint32_t>(sheet.window);
  w.caption = sheet.caption.value.value_or(L"");
  w.className = sheet.className.value.value_or(L"");
  w.id = static_cast<std::int64_t>(sheet.id.value.value_or(0));
  w.style = sheet.style.value.value_or(0);
  w.exStyle = sheet.exStyle.value.value_or(0);
  w.windowRect = sheet.windowRect.value.value_or(ScreenRect{});
  w.clientRect = sheet.clientRect.value.value_or(ScreenRect{});
  w.processId = sheet.processId.value.value_or(0);
  w.threadId = sheet.threadId.value.value_or(0);
  w.image = sheet.imagePath.value.value_or(L"");
  constexpr std::uint32_t kVisible = 0x10000000;   // WS_VISIBLE
  constexpr std::uint32_t kDisabled = 0x08000000;  // WS_DISABLED
  w.visible = (w.style & kVisible) != 0;
  w.enabled = sheet.style.value && (w.style & kDisabled) == 0;
  w.status = !sheet.responding.value ? L"unknown" : *sheet.responding.value ? L"responding" : L"not responding";
  return w;
}

std::vector<DocumentWindow> ReadWindows(WindowSystem& windows, WindowFacts& facts, const ReadOptions& options) {
  std::vector<WindowHandle> roots;
  if (options.root != 0) {
    if (windows.IsWindow(options.root)) roots.push_back(options.root);
  } else {
    windows.EnumTopLevel([&](WindowHandle h) {
      roots.push_back(h);
      return true;
    });
  }
  // Keyed by the handles' 32 bits, which name a window as well as the whole handle does.
  auto key = [](WindowHandle h) { return static_cast<std::uint32_t>(h); };
  // A window re-parented while the desktop is read can be met twice, under its old place
  // and its new one; it is listed once, where it was met first (a snapshot names each
  // window once).
  std::unordered_set<std::uint32_t> listed;
  std::vector<DocumentWindow> result;
  for (WindowHandle root : roots) {
    if (listed.count(key(root))) continue;
    const WindowFactSheet rootSheet = facts.Read(root);
    if (!rootSheet.exists) continue;  // gone meanwhile
    listed.insert(key(root));
    DocumentWindow top = DocumentWindowFrom(rootSheet);
    if (options.depth != 1) {
      // The descendants come depth first; each is put under the parent it reports.
      std::unordered_map<std::uint32_t, std::vector<DocumentWindow>> byParent;
      std::unordered_map<std::uint32_t, int> level{{key(root), 1}};
      windows.EnumDescendants(root, [&](WindowHandle h) {
        if (listed.count(key(h))) return true;
        const WindowFactSheet sheet = facts.Read(h);
        if (!sheet.exists) return true;
        const std::uint32_t parent = key(sheet.parent.value.value_or(0));
        const auto parentLevel = level.find(parent);
        if (parentLevel == level.end()) return true;  // its parent has gone or lies too deep
        const int depth = parentLevel->second + 1;
        if (options.depth != 0 && depth > options.depth) return true;
        level[key(h)] = depth;
        listed.insert(key(h));
        byParent[parent].push_back(DocumentWindowFrom(sheet));
        return true;
      });
      std::function<void(DocumentWindow&)> attach = [&](DocumentWindow& w) {
        auto it = byParent.find(w.handle);
        if (it == byParent.end()) return;
        w.children = std::move(it->second);
        byParent.erase(it);
        for (DocumentWindow& child : w.children) attach(child);
      };
      attach(top);
    }
    result.push_back(std::move(top));
  }
  return result;
}

namespace {

std::wstring FileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool Keep(DocumentWindow& w, const WindowQuery& query) {
  std::vector<DocumentWindow> kept;
  for (DocumentWindow& child : w.children) {
    if (Keep(child, query)) kept.push_back(std::move(child));
  }
  w.children = std::move(kept);
  const std::wstring image = FileName(w.image);
  const QueryFields fields{w.handle, w.processId, w.caption, w.className, image};
  return !w.children.empty() || Matches(query, fields);
}

void AppendList(std::wstring& text, const std::vector<DocumentWindow>& windows, int indent) {
  for (const DocumentWindow& w : windows) {
    text.append(static_cast<std::size_t>(indent) * 2, L' ');
    text += WindowLabel(w.caption, w.className, w.handle);
    text += L'\n';
    AppendList(text, w.children, indent + 1);
  }
}

}  // namespace

void KeepMatches(std::vector<DocumentWindow>& windows, const WindowQuery& query) {
  std::vector<DocumentWindow> kept;
  for (DocumentWindow& w : windows) {
    if (Keep(w, query)) kept.push_back(std::move(w));
  }
  windows = std::move(kept);
}

std::wstring ListText(const std::vector<DocumentWindow>& windows) {
  std::wstring text;
  AppendList(text, windows, 0);
  return text;
}

}  // namespace orvane
