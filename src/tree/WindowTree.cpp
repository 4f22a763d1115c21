#include "tree/WindowTree.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <unordered_set>

#include "model/WindowLabel.h"

namespace orvane {

namespace {

// A batch of edits during which the control need not repaint.
struct UpdateBatch {
  explicit UpdateBatch(TreeControl& t) : tree(t) { tree.BeginUpdate(); }
  ~UpdateBatch() { tree.EndUpdate(); }
  UpdateBatch(const UpdateBatch&) = delete;
  UpdateBatch& operator=(const UpdateBatch&) = delete;
  TreeControl& tree;
};

template <class T, class Titled>
std::vector<T> OrderByTitle(std::vector<T> reported, Titled titled) {
  // A stable partition keeps both groups in reported order; then the titled group turns.
  auto firstUntitled = std::stable_partition(reported.begin(), reported.end(), titled);
  std::reverse(reported.begin(), firstUntitled);
  return reported;
}

}  // namespace

std::vector<WindowEntry> OrderSiblings(std::vector<WindowEntry> reported) {
  return OrderByTitle(std::move(reported), [](const WindowEntry& e) { return e.titled; });
}

WindowTree::WindowTree(WindowSystem& windows, TreeControl& tree, MessagePump& pump, std::function<void()> inspect,
                       LaterQueue* later)
    : windows_(windows), tree_(tree), pump_(pump), inspect_(std::move(inspect)), later_(later) {}

std::vector<ListedWindow> WindowTree::ReadWindows(const std::vector<WindowHandle>& reported, bool descendants) {
  std::vector<ListedWindow> records;
  records.reserve(reported.size());
  for (WindowHandle window : reported) {
    records.push_back(ReadWindow(windows_, window, descendants ? ListedWindow::kUnreadParent : 0));
  }
  return records;
}

WindowHandle WindowTree::ParentOf(ListedWindow& record) {
  if (record.parent != ListedWindow::kUnreadParent) return record.parent;
  const WindowHandle parent = windows_.ParentOf(record.handle);
  // No parent: a window moved to the top level, or one that has gone.
  if (parent != 0 || windows_.IsWindow(record.handle)) record.parent = parent;
  return record.parent;
}

WindowHandle WindowTree::ListedUnder(WindowHandle window) const {
  const auto nodes = index_.find(window);
  if (nodes == index_.end() || nodes->second.empty()) return 0;
  const TreeNode above = nodes_.at(nodes->second.front()).parent;
  return above == 0 ? 0 : nodes_.at(above).window;
}

void WindowTree::ReadUnreadParents(std::unordered_set<WindowHandle>& gone) {
  for (auto& [handle, record] : records_) {
    if (ParentOf(record) == ListedWindow::kUnreadParent) gone.insert(handle);
  }
}

TreeNode WindowTree::AddNode(TreeNode parent, TreeNode after, const ListedWindow& record) {
  // One node per window under any node, and at the top level, whatever was reported twice.
  if (const auto listed = index_.find(record.handle); listed != index_.end()) {
    for (TreeNode node : listed->second) {
      if (nodes_.at(node).parent == parent) return node;
    }
  }
  const TreeNode node =
      tree_.Insert(parent, after, WindowLabel(record.caption, record.className, record.handle), record.handle);
  // A failed insertion gives no node: its placeholder would land among the roots.
  if (node == 0) return 0;
  std::vector<TreeNode>& siblings = ChildrenOf(parent);
  if (after == kLastNode) {
    siblings.push_back(node);
  } else if (after == 0) {
    siblings.insert(siblings.begin(), node);
  } else {
    siblings.insert(std::find(siblings.begin(), siblings.end(), after) + 1, node);
  }
  NodeInfo& info = nodes_[node];
  info.window = record.handle;
  info.parent = parent;
  if (record.hasChildren) info.placeholder = tree_.Append(node, kPlaceholderText);
  index_[record.handle].push_back(node);
  records_.insert_or_assign(record.handle, record);
  return node;
}

void WindowTree::RemoveNode(TreeNode node) {
  const auto found = nodes_.find(node);
  if (found == nodes_.end()) return;
  const TreeNode parent = found->second.parent;
  std::vector<TreeNode>& siblings = ChildrenOf(parent);
  siblings.erase(std::find(siblings.begin(), siblings.end(), node));
  tree_.Delete(node);
  std::vector<TreeNode> pending{node};
  while (!pending.empty()) {
    const TreeNode n = pending.back();
    pending.pop_back();
    const auto it = nodes_.find(n);
    pending.insert(pending.end(), it->second.children.begin(), it->second.children.end());
    auto& nodesOfWindow = index_[it->second.window];
    nodesOfWindow.erase(std::find(nodesOfWindow.begin(), nodesOfWindow.end(), n));
    if (nodesOfWindow.empty()) {
      index_.erase(it->second.window);
      records_.erase(it->second.window);
    }
    nodes_.erase(it);
  }
  // A process node goes with its last window.
  const auto group = nodes_.find(parent);
  if (group == nodes_.end() || group->second.process == 0 || !group->second.children.empty()) return;
  if (tree_.Selected() == parent) {
    tree_.Select(0);  // rather than a neighbour
    selectionGone_ = true;
  }
  roots_.erase(std::find(roots_.begin(), roots_.end(), parent));
  groups_.erase(group->second.process);
  nodes_.erase(group);
  tree_.Delete(parent);
}

void WindowTree::Forget() {
  records_.clear();
  index_.clear();
  nodes_.clear();
  roots_.clear();
  groups_.clear();
}

namespace {

std::wstring Lowered(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + 32 : c; });
  return text;
}

}  // namespace

TreeNode WindowTree::MakeGroup(std::uint32_t process, const ProcessName& name) {
  // Process nodes stand in the order of their images' names (case ignored), then ids.
  const std::pair<std::wstring, std::uint32_t> key{Lowered(name.image), process};
  const auto before = std::find_if(roots_.begin(), roots_.end(), [&](TreeNode root) {
    const NodeInfo& info = nodes_.at(root);
    return info.process != 0 && key < std::pair{groups_.at(info.process).image, info.process};
  });
  const TreeNode after = before == roots_.end() ? kLastNode : (before == roots_.begin() ? 0 : *(before - 1));
  const TreeNode node = tree_.Insert(0, after, ProcessLabel(process, name), 0);
  if (node == 0) return 0;
  roots_.insert(before, node);
  NodeInfo& info = nodes_[node];
  info.process = process;
  info.listed = true;  // its windows are listed with it
  groups_[process] = {node, key.first};
  return node;
}

TreeNode WindowTree::GroupOf(WindowHandle window) {
  if (!Grouped()) return 0;
  const std::uint32_t process = processes_->ProcessOf(window);
  if (process == 0) return 0;
  if (const auto known = groups_.find(process); known != groups_.end()) return known->second.node;
  return MakeGroup(process, processes_->NameOf(process));
}

TreeNode WindowTree::AppendGroups(const std::vector<ListedWindow>& records, WindowHandle wanted,
                                  std::uint32_t wantedProcess) {
  UpdateBatch noRedraw(tree_);
  // Each process's windows in reported order, so that each group takes the sibling order.
  std::unordered_map<std::uint32_t, std::vector<ListedWindow>> byProcess;
  std::vector<std::pair<std::pair<std::wstring, std::uint32_t>, ProcessName>> processes;
  for (const ListedWindow& record : records) {
    const std::uint32_t process = processes_->ProcessOf(record.handle);
    if (process == 0) continue;  // gone meanwhile
    const auto [group, added] = byProcess.try_emplace(process);
    if (added) {
      ProcessName name = processes_->NameOf(process);
      processes.push_back({{Lowered(name.image), process}, std::move(name)});
    }
    group->second.push_back(record);
  }
  // In final order, so that every process node is appended.
  std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TreeNode found = 0, foundGroup = 0;
  for (const auto& [key, name] : processes) {
    const TreeNode group = MakeGroup(key.second, name);
    if (group == 0) continue;
    if (key.second == wantedProcess) foundGroup = group;
    const TreeNode node = AppendAll(group, byProcess.at(key.second), wanted, false);
    if (node != 0 && found == 0) found = node;
  }
  return found != 0 ? found : foundGroup;
}

void WindowTree::SetLayout(TreeLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Rebuild();
}

void WindowTree::ShowOnly(const std::vector<WindowHandle>& windows) {
  if (showsOnly_ && windows == only_) return;
  if (!showsOnly_) kept_ = KeepPlace();
  showsOnly_ = true;
  giveBack_ = false;
  only_ = windows;
  Rebuild();
}

void WindowTree::ShowAll() {
  if (!showsOnly_) return;
  showsOnly_ = false;
  only_.clear();
  giveBack_ = true;
  Rebuild();
  GiveBackIfDue();
}

void WindowTree::GiveBackIfDue() {
  if (!giveBack_ || rebuildPending_ || rebuilding_) return;
  giveBack_ = false;
  GiveBack(std::exchange(kept_, {}));
}

void WindowTree::ListOnly() {
  const WindowHandle selected = SelectedHandle();
  const NodePath firstVisible = PathOf(tree_.FirstVisible());
  {
    rebuilding_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{rebuilding_};
    UpdateBatch noRedraw(tree_);
    tree_.Clear();
    Forget();
    queued_.clear();  // the listing covers them
    updatePending_ = false;
    const auto childNamed = [&](TreeNode parent, WindowHandle window) -> TreeNode {
      if (const auto nodes = index_.find(window); nodes != index_.end()) {
        for (TreeNode node : nodes->second) {
          if (nodes_.at(node).parent == parent) return node;
        }
      }
      return 0;
    };
    for (WindowHandle window : only_) {
      // The window and its ancestors with their parents, nearest first; bounded by the
      // windows seen, whatever the system answers meanwhile.
      std::vector<std::pair<WindowHandle, WindowHandle>> chain;
      std::unordered_set<WindowHandle> seen;
      bool alive = true;
      for (WindowHandle w = window; w != 0 && seen.insert(w).second;) {
        const std::optional<WindowHandle> up = windows_.ParentIfAlive(w);
        if (!up) {
          alive = false;
          break;
        }
        chain.emplace_back(w, *up);
        w = *up;
      }
      if (!alive || chain.empty() || chain.back().second != 0) continue;
      // Listed: a descendant stands directly under its top-level window.
      if (!Nests() && chain.size() > 2) chain.erase(chain.begin() + 1, chain.end() - 1);
      TreeNode parent = GroupOf(chain.back().first);
      if (Grouped() && parent == 0) continue;
      for (auto link = chain.rbegin(); link != chain.rend() && (parent != 0 || link == chain.rbegin()); ++link) {
        TreeNode node = childNamed(parent, link->first);
        if (node == 0) {
          ListedWindow record = ReadWindow(windows_, link->first, link->second);
          record.hasChildren = false;  // nothing to list under it but what is shown
          node = AddNode(parent, kLastNode, record);
          if (node != 0) nodes_.at(node).listed = true;
        }
        parent = node;
      }
    }
    // Every node that leads to a window shown is open.
    std::vector<TreeNode> pending(roots_.rbegin(), roots_.rend());
    while (!pending.empty()) {
      const TreeNode node = pending.back();
      pending.pop_back();
      const std::vector<TreeNode>& children = nodes_.at(node).children;
      if (children.empty()) continue;
      pending.insert(pending.end(), children.rbegin(), children.rend());
      tree_.Expand(node);
    }
  }
  if (selected != 0) SelectNodeByHandle(selected);
  if (const TreeNode top = NodeAt(firstVisible); top != 0) tree_.SetFirstVisible(top);
}

WindowTree::NodePath WindowTree::PathOf(TreeNode node) const {
  NodePath path;
  for (auto info = nodes_.find(node); info != nodes_.end(); info = nodes_.find(info->second.parent)) {
    path.push_back({info->second.window, info->second.process});
    if (info->second.parent == 0) break;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

TreeNode WindowTree::NodeAt(const NodePath& path) const {
  TreeNode node = 0;
  for (const NodeKey& key : path) {
    const std::vector<TreeNode>& children = ChildrenOf(node);
    const auto found = std::find_if(children.begin(), children.end(), [&](TreeNode child) {
      const NodeInfo& info = nodes_.at(child);
      return NodeKey{info.window, info.process} == key;
    });
    if (found == children.end()) return 0;
    node = *found;
  }
  return node;
}

WindowTree::Place WindowTree::KeepPlace() {
  Place place;
  std::vector<TreeNode> pending(roots_.rbegin(), roots_.rend());  // parents before children
  while (!pending.empty()) {
    const TreeNode node = pending.back();
    pending.pop_back();
    const std::vector<TreeNode>& children = nodes_.at(node).children;
    if (children.empty() || !tree_.IsExpanded(node)) continue;
    place.expanded.push_back(PathOf(node));
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  place.selected = PathOf(tree_.Selected());
  place.firstVisible = PathOf(tree_.FirstVisible());
  return place;
}

void WindowTree::GiveBack(const Place& place) {
  // Expanding lists each node's windows, so that the nodes below it can be found.
  for (const NodePath& path : place.expanded) {
    const TreeNode node = NodeAt(path);
    if (node != 0 && !tree_.IsExpanded(node)) tree_.Expand(node);
  }
  if (const TreeNode selected = NodeAt(place.selected); selected != 0) tree_.Select(selected);
  if (const TreeNode top = NodeAt(place.firstVisible); top != 0) tree_.SetFirstVisible(top);
}

TreeNode WindowTree::AppendAll(TreeNode parent, const std::vector<ListedWindow>& records, WindowHandle wanted,
                               bool batch) {
  // Appending in final order keeps the insertion linear; putting titled nodes in front
  // one by one is quadratic in some tree views (Wine's among them).
  std::optional<UpdateBatch> noRedraw;
  if (batch) noRedraw.emplace(tree_);
  TreeNode found = 0;
  for (const ListedWindow& record : OrderByTitle(records, [](const ListedWindow& r) { return r.titled; })) {
    const TreeNode node = AddNode(parent, kLastNode, record);
    if (found == 0 && wanted != 0 && record.handle == wanted) found = node;
  }
  return found;
}

void WindowTree::Rebuild() {
  if (!tree_.IsShown() || rebuilding_) return;  // a rebuild is already running
  if (later_ != nullptr && tree_.InNotification()) {
    // Clearing now would delete the items the control is still working on.
    rebuildPending_ = true;
    return;
  }
  rebuildPending_ = false;  // this rebuild covers any that was put off
  if (showsOnly_) {
    ListOnly();
    if (inspect_) inspect_();
    return;
  }
  rebuilding_ = true;
  selectedDuringRebuild_ = 0;
  tree_.SetShown(false);  // uncovers the "Updating list..." notice
  struct ShowAgain {
    WindowTree& owner;
    ~ShowAgain() {
      owner.rebuilding_ = false;
      owner.tree_.SetShown(true);
    }
  } showAgain{*this};

  pump_.ProcessPending();

  // Up to the top-level window's node, which stands under its process's node by process.
  for (TreeNode node = tree_.Selected(); node != 0 && tree_.Parent(node) != 0 && tree_.Tag(tree_.Parent(node)) != 0;
       node = tree_.Selected()) {
    tree_.Select(tree_.Parent(node));
  }
  const WindowHandle selected = SelectedHandle();
  std::uint32_t selectedProcess = 0;  // a process node selected
  if (const auto info = nodes_.find(tree_.Selected()); selected == 0 && info != nodes_.end()) {
    selectedProcess = info->second.process;
  }

  const std::uint32_t listingStart = windows_.TickCount();
  tree_.Clear();
  Forget();
  // The listing covers every change reported so far.
  queued_.clear();
  updatePending_ = false;
  std::vector<WindowHandle> reported;
  windows_.EnumTopLevel([&](WindowHandle window) {
    reported.push_back(window);
    return true;
  });
  const std::vector<ListedWindow> records = ReadWindows(reported, false);
  // A selection made while the windows were read (a message from another thread handled
  // during a read) is the user's latest choice: it wins over the one the rebuild began with.
  WindowHandle wanted = selected;
  if (selectedDuringRebuild_ != 0) {
    wanted = selectedDuringRebuild_;
    for (WindowHandle up = windows_.ParentOf(wanted); up != 0; up = windows_.ParentOf(up))
      wanted = up;
  }
  const TreeNode again = Grouped() ? AppendGroups(records, wanted, selectedProcess) : AppendAll(0, records, wanted);
  const std::uint32_t listingMs = windows_.TickCount() - listingStart;
  if (again != 0) tree_.Select(again);
  if (onRebuilt) onRebuilt(listingMs);
  if (inspect_) inspect_();
}

void WindowTree::Expand(TreeNode node) {
  const auto found = nodes_.find(node);
  if (found == nodes_.end() || found->second.listed || found->second.placeholder == 0) return;

  const std::uint64_t generation = tree_.Generation();
  tree_.Select(node);
  // Selecting runs the inspector, which asks for a rebuild when the window has gone:
  // the node is about to go (or has gone), so it is left alone.
  if (rebuildPending_ || tree_.Generation() != generation || tree_.Selected() != node || nodes_.count(node) == 0) {
    return;
  }

  // The record may be older than a move of the window: its listing is read now, and so is
  // its place.
  if (const auto known = records_.find(found->second.window); known != records_.end()) {
    known->second.parent = windows_.ParentOf(found->second.window);
  }
  const WindowHandle window = SelectedHandle();
  std::vector<WindowHandle> reported;
  const WindowVisitor collect = [&](WindowHandle w) {
    reported.push_back(w);
    return true;
  };
  std::vector<ListedWindow> records;
  if (Nests()) {
    windows_.EnumChildren(window, collect);
    records = ReadWindows(reported, false);
    for (ListedWindow& record : records)
      record.parent = window;
  } else {
    windows_.EnumDescendants(window, collect);
    records = ReadWindows(reported, true);
  }
  // No batch: the node is still collapsed (this runs as it is about to expand), so the
  // control lays out none of its new children before it expands, and turning redrawing
  // back on would lay out every node of the tree again.
  AppendAll(node, records, 0, false);
  NodeInfo& info = nodes_.at(node);
  tree_.Delete(info.placeholder);
  info.placeholder = 0;
  info.listed = true;
}

void WindowTree::Queue(const DesktopEvent& event) { queued_.push_back(event); }

bool WindowTree::PutOff() {
  if (later_ != nullptr && tree_.InNotification()) {
    updatePending_ = true;
    return true;
  }
  return false;
}

void WindowTree::ApplyEvents() {
  // A running rebuild drops what is queued: its listing covers it.
  if (queued_.empty() || rebuilding_ || PutOff()) return;
  updatePending_ = false;
  const std::uint32_t start = windows_.TickCount();
  std::vector<DesktopEvent> events;
  events.swap(queued_);
  orders_.clear();
  above_.clear();
  selectedChanged_ = false;
  selectionGone_ = false;
  const TreeNode firstVisible = tree_.FirstVisible();
  {
    // Turning redrawing back on makes some tree views (Wine's) lay out every item again,
    // which costs more than a few items inserted into a small shown tree: a large batch
    // goes without redrawing, and so does a new node in a large tree, where the shown
    // tree invalidates every row after the new one, each a round trip to Wine's server.
    // Removals and new labels redraw little each (one invalidation), so only a batch that
    // makes nodes, or one of very many changes, goes without redrawing.
    const bool large = events.size() > kUnbatchedEvents;
    const bool creates = std::any_of(events.begin(), events.end(),
                                     [](const DesktopEvent& e) { return e.kind == DesktopEvent::Kind::Created; });
    std::optional<UpdateBatch> batch;
    if ((creates && (large || nodes_.size() > kUnbatchedNodes)) ||
        events.size() > std::max(kUnbatchedEvents, nodes_.size() / kNodesPerUnbatchedChange)) {
      batch.emplace(tree_);
    }
    // New top-level windows are placed without listing the top level: a listing costs a
    // look-up (two under Wine) for every top-level window, placing them top down one for
    // each new window.
    deferTopLevel_ = true;
    for (const DesktopEvent& event : events) {
      switch (event.kind) {
        case DesktopEvent::Kind::Created: Created(event.window, event.place); break;
        case DesktopEvent::Kind::Destroyed: Destroyed(event.window, event.parent); break;
        case DesktopEvent::Kind::CaptionChanged: CaptionChanged(event.window); break;
        case DesktopEvent::Kind::Shown:
        case DesktopEvent::Kind::Hidden:
          if (event.window == SelectedHandle()) selectedChanged_ = true;
          break;
        case DesktopEvent::Kind::Activated:
        case DesktopEvent::Kind::ShellActivated: break;  // nothing listed changes
      }
    }
    // New top-level windows are placed from the top of the z-order down: each then finds
    // the window just above it placed already, in one look-up, where placing them in the
    // order they came (new windows stand above older ones) walked up past every newer one.
    deferTopLevel_ = false;
    std::vector<WindowHandle> deferred;
    deferred.swap(deferredTopLevel_);
    PlaceTopDown(deferred);
    // Nodes inserted above the first visible one must not scroll the list under the user.
    if (firstVisible != 0 && nodes_.count(firstVisible) != 0 && tree_.FirstVisible() != firstVisible) {
      tree_.SetFirstVisible(firstVisible);
    }
  }
  orders_.clear();
  above_.clear();
  if (onUpdated) onUpdated(windows_.TickCount() - start);
  if (selectionGone_ && tree_.Selected() == 0) {
    if (onSelectionGone) onSelectionGone();
  } else if (selectedChanged_ && tree_.Selected() != 0) {
    if (onSelectedWindowChanged) {
      onSelectedWindowChanged();
    } else if (inspect_) {
      inspect_();
    }
  }
}

const WindowTree::Positions& WindowTree::ListingOrder(WindowHandle window) {
  const auto cached = orders_.find(window);
  if (cached != orders_.end()) return cached->second;
  Positions& order = orders_[window];
  const WindowVisitor visit = [&](WindowHandle w) {
    order.emplace(w, order.size());
    return true;
  };
  // Top-level windows are placed without a listing.
  if (Nests()) {
    windows_.EnumChildren(window, visit);
  } else {
    windows_.EnumDescendants(window, visit);
  }
  return order;
}

void WindowTree::InsertByOrder(TreeNode parent, const ListedWindow& record, const Positions& order) {
  const auto mine = order.find(record.handle);
  if (mine == order.end()) return;  // gone again, or no longer under this node's window
  for (TreeNode node : index_[record.handle]) {
    if (nodes_.at(node).parent == parent) return;  // listed there already
  }
  // The place the sibling order gives it among the current siblings, which are not
  // reordered: titled ones first, later-reported ones in front; untitled ones after, in
  // reported order.
  const std::vector<TreeNode>& siblings = ChildrenOf(parent);
  std::size_t i = 0;
  for (; i < siblings.size(); ++i) {
    const WindowHandle sibling = nodes_.at(siblings[i]).window;
    const ListedWindow& other = records_.at(sibling);
    const auto position = order.find(sibling);
    if (record.titled) {
      if (!other.titled) break;
      if (position != order.end() && position->second < mine->second) break;
    } else if (!other.titled && position != order.end() && position->second > mine->second) {
      break;
    }
  }
  // After the previous sibling, first only when it really is first: Wine's TVI_FIRST is slow.
  const TreeNode after = i == siblings.size() ? kLastNode : (i == 0 ? 0 : siblings[i - 1]);
  AddNode(parent, after, record);
}

void WindowTree::InsertTopLevel(const ListedWindow& record) {
  if (index_.count(record.handle) != 0) return;  // listed already
  // Listing every top-level window to find the new one's place costs as much as the
  // listing part of a refresh on a large desktop. The order needs only the nearest
  // window above it in the z-order that has a node of the same kind (titled or not):
  // a new window usually stands at the top, so the walk is short.
  // By process, the window goes among its process's windows.
  const TreeNode group = GroupOf(record.handle);
  if (Grouped() && group == 0) return;  // gone
  WindowHandle above = Above(record.handle);
  for (; above != 0; above = Above(above)) {
    const auto known = records_.find(above);
    if (known != records_.end() && known->second.titled == record.titled && known->second.parent == 0 &&
        index_.count(above) != 0 && nodes_.at(index_.at(above).front()).parent == group) {
      break;
    }
  }
  const std::vector<TreeNode>& roots = ChildrenOf(group);
  std::vector<TreeNode>::const_iterator before;  // the node it goes in front of
  if (above != 0) {
    // Titled: in front of the one above it (their order is reversed); untitled: after it.
    const TreeNode anchor = index_.at(above).front();
    before = std::find(roots.begin(), roots.end(), anchor) + (record.titled ? 0 : 1);
  } else {
    // The topmost of its kind: the last of the titled, or the first of the untitled.
    before = std::find_if(roots.begin(), roots.end(),
                          [&](TreeNode node) { return !records_.at(nodes_.at(node).window).titled; });
  }
  const TreeNode after = before == roots.end() ? kLastNode : (before == roots.begin() ? 0 : *(before - 1));
  AddNode(group, after, record);
}

void WindowTree::PlaceTopDown(const std::vector<WindowHandle>& windows) {
  const std::unordered_set<WindowHandle> pending(windows.begin(), windows.end());
  std::unordered_map<WindowHandle, WindowHandle> below;  // a new window just below another
  for (WindowHandle w : windows) {
    const WindowHandle above = Above(w);
    if (above != 0 && pending.count(above) != 0) below.emplace(above, w);
  }
  std::unordered_set<WindowHandle> placed;
  const auto placeDownFrom = [&](WindowHandle w) {
    // Each once, whatever a z-order that changed meanwhile says.
    for (; w != 0 && placed.insert(w).second;) {
      Created(w, DesktopEvent::Place::TopLevel);
      const auto next = below.find(w);
      w = next == below.end() ? 0 : next->second;
    }
  };
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const WindowHandle above = Above(*it);
    if (above == 0 || pending.count(above) == 0) placeDownFrom(*it);  // the top of a run
  }
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    placeDownFrom(*it);  // any left (a z-order that changed into a loop)
}

WindowHandle WindowTree::Above(WindowHandle window) {
  // Within one update each window is looked up once: the walks of a burst's windows
  // cross the same new windows again and again.
  const auto [known, added] = above_.try_emplace(window, 0);
  if (added) known->second = windows_.PreviousSibling(window);
  return known->second;
}

void WindowTree::Created(WindowHandle window, DesktopEvent::Place /*place*/) {
  // A reported place is a hint (anyone can post the watcher a message, and the window may
  // have moved since): the window system says where the window is now.
  if (showsOnly_) return;  // shown, if it is asked for, by the next ShowOnly
  const std::optional<WindowHandle> alive = windows_.ParentIfAlive(window);
  if (!alive) return;  // gone again before the update
  const WindowHandle parent = *alive;
  if (parent == 0 && deferTopLevel_ && records_.count(window) == 0) {
    deferredTopLevel_.push_back(window);
    return;
  }
  if (const auto known = records_.find(window); known != records_.end()) {
    // A parent read before tells a repeated report from a move; one never read cannot, so
    // the window is listed afresh, as after a move.
    if (known->second.parent != ListedWindow::kUnreadParent && known->second.parent == parent) {
      CaptionChanged(window);  // reported twice
      return;
    }
    // Moved to another parent: listed afresh where it now belongs.
    RemoveWindow(window);
  }

  // The nodes that list it: the roots for a top-level window, else every listed node of
  // an ancestor, each with the window whose listing it shows.
  std::vector<std::pair<TreeNode, WindowHandle>> listings;
  if (parent == 0) {
    listings.emplace_back(0, 0);
  } else {
    // Nested, only the parent's own listing holds it.
    for (WindowHandle up : Nests() ? std::vector<WindowHandle>{parent} : AncestorsFrom(parent)) {
      if (const auto nodes = index_.find(up); nodes != index_.end()) {
        for (TreeNode node : nodes->second) {
          if (nodes_.at(node).listed) listings.emplace_back(node, up);
        }
      }
    }
    // A node of the parent that is not listed yet shows that it can be expanded.
    if (const auto nodes = index_.find(parent); nodes != index_.end()) {
      records_.at(parent).hasChildren = true;
      for (TreeNode node : nodes->second) {
        NodeInfo& info = nodes_.at(node);
        if (!info.listed && info.placeholder == 0) info.placeholder = tree_.Append(node, kPlaceholderText);
      }
    }
  }
  if (listings.empty()) return;

  const ListedWindow record = ReadWindow(windows_, window, parent);
  if (parent == 0) {
    InsertTopLevel(record);  // its descendants wait for its node to be expanded
    return;
  }
  // A window moved here brings its descendants along (nested, they wait under its node).
  std::vector<ListedWindow> descendants;
  if (record.hasChildren && !Nests()) {
    std::vector<WindowHandle> reported;
    windows_.EnumDescendants(window, [&](WindowHandle w) {
      reported.push_back(w);
      return true;
    });
    descendants = ReadWindows(reported, true);
  }
  for (const auto& [node, listed] : listings) {
    const Positions& order = ListingOrder(listed);
    InsertByOrder(node, record, order);
    for (const ListedWindow& descendant : descendants)
      InsertByOrder(node, descendant, order);
  }
}

void WindowTree::Destroyed(WindowHandle window, WindowHandle parent) {
  // A handle that names a window still is a late report (or a reused handle, or a
  // window moved to another parent).
  if (records_.count(window) != 0 && !windows_.IsWindow(window)) {
    RemoveWindow(window, parent);
  } else {
    ChildMayHaveGone(parent);  // a window that was never listed
  }
}

std::vector<WindowHandle> WindowTree::AncestorsFrom(WindowHandle window) {
  std::vector<WindowHandle> chain;
  std::unordered_set<WindowHandle> seen;
  WindowHandle up = window;
  while (up != 0 && seen.insert(up).second) {
    chain.push_back(up);
    const auto record = records_.find(up);
    up = record != records_.end() ? ParentOf(record->second) : windows_.ParentOf(up);
    if (up == ListedWindow::kUnreadParent) up = 0;  // gone: nothing above it to list it
  }
  if (up == 0) return chain;
  // The walk came back to a window on the way: a record names a parent that its window
  // has left since it was read. The records on the way are corrected from the window
  // system, and the walk goes by it alone (bounded all the same).
  chain.clear();
  seen.clear();
  for (up = window; up != 0 && seen.insert(up).second;) {
    chain.push_back(up);
    const WindowHandle truth = windows_.ParentOf(up);
    if (const auto known = records_.find(up); known != records_.end()) known->second.parent = truth;
    up = truth;
  }
  return chain;
}

WindowHandle WindowTree::WalkRecords(WindowHandle from, const std::unordered_set<WindowHandle>& stops,
                                     std::vector<WindowHandle>& chain) const {
  std::unordered_set<WindowHandle> seen;  // bounds the walk, whatever the records say
  WindowHandle up = from;
  while (up != 0 && stops.count(up) == 0 && seen.insert(up).second) {
    chain.push_back(up);
    const auto record = records_.find(up);
    up = record != records_.end() ? record->second.parent : 0;
  }
  return up;
}

bool WindowTree::CorrectLoopedRecords() {
  // A loop among the records' parents can only come from windows moved since they were
  // read: each window on one gets its parent from the window system again.
  std::vector<WindowHandle> looped;
  std::unordered_set<WindowHandle> clear;  // windows known to lead to the top
  for (const auto& [handle, record] : records_) {
    std::vector<WindowHandle> chain;
    const WindowHandle stop = WalkRecords(handle, clear, chain);
    if (stop != 0 && clear.count(stop) == 0) {
      looped.insert(looped.end(), chain.begin(), chain.end());
    } else {
      clear.insert(chain.begin(), chain.end());
    }
  }
  for (WindowHandle w : looped) {
    if (auto r = records_.find(w); r != records_.end()) r->second.parent = windows_.ParentOf(w);
  }
  return !looped.empty();
}

void WindowTree::RemoveWindow(WindowHandle window, WindowHandle toldParent) {
  // A parent not read yet is not read now: the window may have moved, and where it was
  // listed is what goes.
  WindowHandle parent = records_.at(window).parent;
  if (parent == ListedWindow::kUnreadParent) parent = toldParent != 0 ? toldParent : ListedUnder(window);
  std::unordered_set<WindowHandle> gone{window};
  if (records_.at(window).parent != 0) {
    // Which records lie below it is known only from their parents: those not read yet are
    // read now (once), and those of windows that have gone meanwhile go too.
    ReadUnreadParents(gone);
    // Its descendants go with it; under an ancestor's node they are its siblings. (A
    // top-level window's descendants are listed only inside its own node.) A walk that
    // comes round in a loop (records of windows moved since they were read) puts the
    // records right, and the descendants are collected again.
    const auto collect = [&] {
      bool loop = false;
      for (const auto& [handle, record] : records_) {
        std::vector<WindowHandle> chain;
        const WindowHandle stop = WalkRecords(handle, gone, chain);
        if (gone.count(stop) != 0) {
          gone.insert(chain.begin(), chain.end());
        } else if (stop != 0) {
          loop = true;
        }
      }
      return loop;
    };
    if (collect() && CorrectLoopedRecords()) collect();
  }
  std::vector<TreeNode> doomed;
  for (WindowHandle w : gone) {
    if (const auto nodes = index_.find(w); nodes != index_.end())
      doomed.insert(doomed.end(), nodes->second.begin(), nodes->second.end());
  }
  // Nothing is selected rather than a neighbour: no command may act on another window.
  if (SelectionWithin(doomed)) {
    tree_.Select(0);
    selectionGone_ = true;
  }
  for (TreeNode node : doomed)
    RemoveNode(node);  // nothing when it went with an earlier one
  ChildMayHaveGone(parent);
}

void WindowTree::ChildMayHaveGone(WindowHandle parent) {
  // A parent left without children can no longer be expanded.
  const auto nodes = index_.find(parent);
  if (parent == 0 || nodes == index_.end() || windows_.HasChildWindow(parent)) return;
  records_.at(parent).hasChildren = false;
  for (TreeNode node : nodes->second) {
    NodeInfo& info = nodes_.at(node);
    if (info.placeholder != 0) tree_.Delete(std::exchange(info.placeholder, 0));
  }
}

void WindowTree::CaptionChanged(WindowHandle window) {
  const auto found = records_.find(window);
  if (found == records_.end()) return;
  ListedWindow& record = found->second;
  std::wstring caption = windows_.WindowText(window);
  if (caption == record.caption) return;
  record.caption = std::move(caption);
  record.titled = IsTitled(record.caption, record.className);
  const std::wstring label = WindowLabel(record.caption, record.className, window);
  for (TreeNode node : index_[window])
    tree_.SetText(node, label);
  if (window == SelectedHandle()) selectedChanged_ = true;
}

bool WindowTree::SelectionWithin(const std::vector<TreeNode>& doomed) {
  const std::unordered_set<TreeNode> set(doomed.begin(), doomed.end());
  for (TreeNode node = tree_.Selected(); node != 0;) {
    if (set.count(node) != 0) return true;
    const auto info = nodes_.find(node);
    node = info == nodes_.end() ? 0 : info->second.parent;
  }
  return false;
}

void WindowTree::NotificationDone() {
  if ((rebuildPending_ || updatePending_) && !posted_ && later_ != nullptr) {
    posted_ = true;
    // The hook application posts every mouse move: a full queue must not stop deferred
    // rebuilds for good.
    if (!later_->Post()) later_->PostByTimer();
  }
}

void WindowTree::RunPosted() {
  posted_ = false;
  // Dispatched by a modal loop inside another notification (an error report, say):
  // the end of that notification posts it again.
  if (tree_.InNotification()) return;
  if (rebuildPending_) {
    Rebuild();
    GiveBackIfDue();
  } else if (updatePending_) {
    ApplyEvents();
  }
}

std::vector<DesktopEvent> WindowTree::GoneChildren(std::size_t budget) {
  std::vector<DesktopEvent> gone;
  if (rebuilding_) return gone;
  if (checked_ >= toCheck_.size()) {
    toCheck_.clear();
    checked_ = 0;
    for (const auto& [handle, record] : records_) {
      if (record.parent != 0) toCheck_.push_back(handle);
    }
  }
  for (std::size_t n = 0; n < budget && checked_ < toCheck_.size(); ++n) {
    const WindowHandle window = toCheck_[checked_++];
    const auto record = records_.find(window);
    if (record == records_.end()) continue;
    // An unread parent is read by the same look (one call for both).
    const bool alive = record->second.parent == ListedWindow::kUnreadParent
                           ? ParentOf(record->second) != ListedWindow::kUnreadParent
                           : windows_.IsWindow(window);
    if (!alive) {
      const WindowHandle parent =
          record->second.parent == ListedWindow::kUnreadParent ? ListedUnder(window) : record->second.parent;
      gone.push_back({DesktopEvent::Kind::Destroyed, window, parent, DesktopEvent::Place::Child});
    }
  }
  return gone;
}

std::vector<WindowHandle> WindowTree::TopLevelWindows() const {
  std::vector<WindowHandle> windows;
  windows.reserve(roots_.size());
  for (TreeNode node : roots_) {
    const auto it = nodes_.find(node);
    if (it == nodes_.end()) continue;
    if (it->second.process == 0) {
      windows.push_back(it->second.window);
    } else {
      for (TreeNode child : it->second.children)
        windows.push_back(nodes_.at(child).window);
    }
  }
  return windows;
}

WindowHandle WindowTree::SelectedHandle() {
  const TreeNode node = tree_.Selected();
  return node == 0 ? 0 : tree_.Tag(node);
}

void WindowTree::SelectNodeByHandle(WindowHandle window) {
  if (rebuilding_) {
    selectedDuringRebuild_ = window;
    return;
  }
  const auto nodes = index_.find(window);
  if (nodes == index_.end() || nodes->second.empty()) return;
  // The first in tree order: the smallest path of places from the root.
  auto path = [&](TreeNode node) {
    std::vector<std::size_t> places;
    for (; node != 0; node = nodes_.at(node).parent) {
      const std::vector<TreeNode>& siblings = ChildrenOf(nodes_.at(node).parent);
      places.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin()));
    }
    std::reverse(places.begin(), places.end());
    return places;
  };
  TreeNode best = 0;
  std::vector<std::size_t> bestPath;
  for (TreeNode node : nodes->second) {
    std::vector<std::size_t> p = path(node);
    if (best == 0 || p < bestPath) {
      best = node;
      bestPath = std::move(p);
    }
  }
  tree_.Select(best);
}

std::wstring WindowTree::SelectedCaption() {
  const ListedWindow* record = Record(SelectedHandle());
  return record == nullptr ? std::wstring{} : record->caption;
}

const ListedWindow* WindowTree::Record(WindowHandle window) {
  const auto found = records_.find(window);
  if (found == records_.end()) return nullptr;
  ParentOf(found->second);
  return &found->second;
}

}  // namespace orvane
