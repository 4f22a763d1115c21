#include "facts/DesktopReading.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "model/WindowLabel.h"

namespace orvane {

std::vector<WindowRecord> ReadWindows(WindowSystem& windows, WindowFacts& facts, const ReadOptions& options) {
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
  std::vector<WindowRecord> result;
  for (WindowHandle root : roots) {
    if (listed.count(key(root))) continue;
    WindowRecord top = facts.Read(root);
    if (!top.exists) continue;  // gone meanwhile
    listed.insert(key(root));
    if (options.depth != 1) {
      // The descendants come depth first; each is put under the parent it reports.
      std::unordered_map<std::uint32_t, std::vector<WindowRecord>> byParent;
      std::unordered_map<std::uint32_t, int> level{{key(root), 1}};
      windows.EnumDescendants(root, [&](WindowHandle h) {
        if (listed.count(key(h))) return true;
        WindowRecord record = facts.Read(h);
        if (!record.exists) return true;
        const std::uint32_t parent = key(record.parent);
        const auto parentLevel = level.find(parent);
        if (parentLevel == level.end()) return true;  // its parent has gone or lies too deep
        const int depth = parentLevel->second + 1;
        if (options.depth != 0 && depth > options.depth) return true;
        level[key(h)] = depth;
        listed.insert(key(h));
        byParent[parent].push_back(std::move(record));
        return true;
      });
      std::function<void(WindowRecord&)> attach = [&](WindowRecord& w) {
        auto it = byParent.find(key(w.handle));
        if (it == byParent.end()) return;
        w.children = std::move(it->second);
        byParent.erase(it);
        for (WindowRecord& child : w.children)
          attach(child);
      };
      attach(top);
    }
    result.push_back(std::move(top));
  }
  if (options.text) facts.ReadTexts(result);
  return result;
}

namespace {

bool Keep(WindowRecord& w, const WindowQuery& query) {
  std::vector<WindowRecord> kept;
  for (WindowRecord& child : w.children) {
    if (Keep(child, query)) kept.push_back(std::move(child));
  }
  w.children = std::move(kept);
  const QueryFields fields{static_cast<std::uint32_t>(w.handle), w.processId.Get(), w.caption, w.className.Get(),
                           FileNameOf(w.imagePath.Get()), w.text.Get()};
  return !w.children.empty() || Matches(query, fields);
}

void AppendList(std::wstring& text, const std::vector<WindowRecord>& windows, int indent) {
  for (const WindowRecord& w : windows) {
    text.append(static_cast<std::size_t>(indent) * 2, L' ');
    text += WindowLabel(w.caption, w.className.Get(), w.handle);
    text += L'\n';
    AppendList(text, w.children, indent + 1);
  }
}

}  // namespace

void KeepMatches(std::vector<WindowRecord>& windows, const WindowQuery& query) {
  std::vector<WindowRecord> kept;
  for (WindowRecord& w : windows) {
    if (Keep(w, query)) kept.push_back(std::move(w));
  }
  windows = std::move(kept);
}

std::wstring ListText(const std::vector<WindowRecord>& windows) {
  std::wstring text;
  AppendList(text, windows, 0);
  return text;
}

}  // namespace orvane
