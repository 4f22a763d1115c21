#pragma once
// The window tree: one node per window, labelled by WindowLabel and tagged with its
// window. It lists the top-level windows on a rebuild and a window's descendants when its
// node is first expanded, and follows the desktop's changes in place, keeping the user's
// place (selection, expansion, scroll position).
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "contract/DesktopEvent.h"
#include "model/WindowModel.h"
#include "controls/TreeControl.h"
#include "tree/WindowProcesses.h"
#include "winsys/WindowSystem.h"

namespace orvane {

struct WindowEntry {
  std::wstring label;
  bool titled = false;
  bool hasChildren = false;
  WindowHandle window = 0;
};

// Sibling order: titled windows first, in the reverse of the reported order (each was
// put in front of all siblings), then the untitled ones in the reported order.
std::vector<WindowEntry> OrderSiblings(std::vector<WindowEntry> reported);

// Arranges for WindowTree::RunPosted to be called from the message loop, after the
// message being handled has returned (the main window posts itself a message).
class LaterQueue {
 public:
  virtual ~LaterQueue() = default;
  // False when the message could not be posted (the queue is full).
  virtual bool Post() = 0;
  // Calls RunPosted from a timer instead: a full queue takes no posted message, and a
  // timer needs no room in it.
  virtual void PostByTimer() = 0;
};

// How the tree lays out the windows. Listed: an expanded node lists every descendant of
// its window directly under it. Nested: each window once, under its parent's node.
// ByProcess: a node per process over its top-level windows, nested below them.
enum class TreeLayout { Listed, Nested, ByProcess };

class WindowTree {
 public:
  // Updates of up to this many changes are made on the shown tree without a batch.
  static constexpr std::size_t kUnbatchedEvents = 16;
  // ... and new nodes go into a tree of up to this many nodes without a batch.
  static constexpr std::size_t kUnbatchedNodes = 3000;
  // ... and up to one removal or new label for this many nodes goes without one (a batch
  // lays every node out again when it ends).
  static constexpr std::size_t kNodesPerUnbatchedChange = 16;

  // `inspect` is run after every selection change the tree makes, at the end of a
  // rebuild, and after an update that changed the selected window; the tree control
  // raises it for its own selection changes too. Without `later`, every rebuild runs at
  // once.
  WindowTree(WindowSystem& windows, TreeControl& tree, MessagePump& pump, std::function<void()> inspect,
             LaterQueue* later = nullptr);

  // Lists every top-level window again and selects again the top-level window under
  // which the selection lay (or, when the user selected a window meanwhile, that one's).
  // Asked for while a rebuild runs, it returns at once. Asked for while the tree control
  // is inside a notification, it is put off until the notification has returned (see
  // NotificationDone); requests put off meanwhile make one rebuild.
  void Rebuild();
  // Lists every descendant of the node's window directly under the node, replacing its
  // placeholder. A node that is already listed is left as it is.
  void Expand(TreeNode node);

  // Lists the tree again in the layout; the top-level window under which the selection
  // lay is selected again, as by Rebuild. `processes` names the process nodes (ByProcess
  // without it lays out as Nested).
  void SetLayout(TreeLayout layout);
  TreeLayout Layout() const { return layout_; }
  void UseProcesses(WindowProcesses* processes) { processes_ = processes; }
  // Whether a window's node lists only its children (not every descendant).
  bool Nests() const { return layout_ != TreeLayout::Listed; }

  // Shows only these windows and the nodes that lead to them in the layout, expanded;
  // a window that has gone is left out. The first call keeps the user's place (expanded
  // nodes, selection, first visible node) for ShowAll. Desktop changes keep the captions
  // current and take gone windows away; new windows are shown by another ShowOnly.
  void ShowOnly(const std::vector<WindowHandle>& windows);
  // Lists every window again and gives back the place kept by the first ShowOnly.
  void ShowAll();
  bool ShowsOnly() const { return showsOnly_; }

  // Keeps a desktop change for the next ApplyEvents.
  void Queue(const DesktopEvent& event);
  bool HasQueued() const { return !queued_.empty(); }
  // Brings the tree up to date with the queued changes without listing it again: nodes
  // for new windows go where the sibling order puts them among their current siblings,
  // under every listed node of an ancestor; the nodes of windows that have gone go with
  // everything under them; labels follow captions. Existing nodes keep their order, the
  // selection, expansion and first visible node stay; the inspector runs again only when
  // the selected window changed, and when the selected window has gone nothing is
  // selected. Put off like a rebuild while the control is inside a notification; a
  // rebuild covers what is queued.
  void ApplyEvents();

  // The tree control's outermost notification is about to return: a rebuild or update
  // put off during it is posted to run later.
  void NotificationDone();
  // The posted call: runs the rebuild or update that was put off, unless one has run
  // meanwhile.
  void RunPosted();
  bool RebuildPending() const { return rebuildPending_; }

  // Run after every rebuild that listed the windows again, before the inspector, with
  // how long the listing took in milliseconds (the pass over pending messages left out).
  std::function<void(std::uint32_t listingMs)> onRebuilt;
  // Run after every update in place, with how long it took.
  std::function<void(std::uint32_t updateMs)> onUpdated;
  // An update changed the selected window (its caption or state): run instead of the
  // inspector, so that the inspector can keep what the user is typing.
  std::function<void()> onSelectedWindowChanged;
  // An update removed the selected window's node: nothing is selected now.
  std::function<void()> onSelectionGone;

  // Looks whether the next `budget` listed child windows, a rolling share of them, still
  // exist, and gives a destruction for each that has gone. Not every platform reports the
  // destruction of every child window (Wine reports none, the hook application follows a
  // bounded number): what the tree lists is checked against the window system itself.
  std::vector<DesktopEvent> GoneChildren(std::size_t budget);

  // The selected node's window; 0 when nothing is selected.
  WindowHandle SelectedHandle();
  // Selects the first node in tree order that stands for the window; no change when
  // there is none. During a rebuild, the rebuild selects the window's top-level window.
  void SelectNodeByHandle(WindowHandle window);
  // The selected window's caption as listed; empty when nothing is selected.
  std::wstring SelectedCaption();
  // The windows of the top-level nodes, in the control's order, from the tree's own
  // records (no call to the control).
  std::vector<WindowHandle> TopLevelWindows() const;
  // What the tree knows of a listed window (its parent read if it was not yet); nullptr
  // when it lists none.
  const ListedWindow* Record(WindowHandle window);

 private:
  struct NodeInfo {
    WindowHandle window = 0;    // 0 for a process node
    std::uint32_t process = 0;  // a process node's process
    TreeNode parent = 0;
    std::vector<TreeNode> children;  // in the control's order; no placeholder
    TreeNode placeholder = 0;        // until the node is listed
    bool listed = false;             // its descendants are listed under it
  };
  // The reported order of one window's listing (0: the top level), for a batch.
  using Positions = std::unordered_map<WindowHandle, std::size_t>;
  // What a node stands for (a window, or a process), and a node's place as the path of
  // those from the root: it finds the node again after the tree is listed again.
  struct NodeKey {
    WindowHandle window = 0;
    std::uint32_t process = 0;
    bool operator==(const NodeKey&) const = default;
  };
  using NodePath = std::vector<NodeKey>;
  struct Place {
    std::vector<NodePath> expanded;  // parents before their children
    NodePath selected, firstVisible;
  };

  // Descendants get kUnreadParent: their parents are read when an update needs them.
  std::vector<ListedWindow> ReadWindows(const std::vector<WindowHandle>& reported, bool descendants);
  // The record's parent, read now if it was not; kUnreadParent when the window has gone.
  WindowHandle ParentOf(ListedWindow& record);
  // The window of the node the window's first node is listed under: its parent or, in an
  // expanded node's listing, an ancestor (0: a top-level node).
  WindowHandle ListedUnder(WindowHandle window) const;
  // Reads every parent not read yet; windows gone meanwhile are added to `gone`.
  void ReadUnreadParents(std::unordered_set<WindowHandle>& gone);
  // Appends the nodes in order; gives the first node made for `wanted` (0: none).
  // `batch`: without redrawing meanwhile (a fill of the shown list).
  TreeNode AppendAll(TreeNode parent, const std::vector<ListedWindow>& records, WindowHandle wanted = 0,
                     bool batch = true);
  TreeNode AddNode(TreeNode parent, TreeNode after, const ListedWindow& record);
  void RemoveNode(TreeNode node);
  void Forget();
  // ByProcess: the process node of a top-level window, made (in label order among the
  // roots) when there is none; 0 in the other layouts or when the window has gone.
  TreeNode GroupOf(WindowHandle window);
  TreeNode MakeGroup(std::uint32_t process, const ProcessName& name);
  bool Grouped() const { return layout_ == TreeLayout::ByProcess && processes_ != nullptr; }
  // Lists the top-level windows under their processes' nodes; gives the node of `wanted`,
  // else the node of `wantedProcess`.
  TreeNode AppendGroups(const std::vector<ListedWindow>& records, WindowHandle wanted, std::uint32_t wantedProcess);
  // Lists what ShowOnly asked for again.
  void ListOnly();
  NodePath PathOf(TreeNode node) const;
  TreeNode NodeAt(const NodePath& path) const;
  Place KeepPlace();
  void GiveBack(const Place& place);
  // After ShowAll's rebuild, once it has run.
  void GiveBackIfDue();
  std::vector<TreeNode>& ChildrenOf(TreeNode node) { return node == 0 ? roots_ : nodes_.at(node).children; }
  const std::vector<TreeNode>& ChildrenOf(TreeNode node) const { return node == 0 ? roots_ : nodes_.at(node).children; }
  bool PutOff();
  void Created(WindowHandle window, DesktopEvent::Place place);
  void Destroyed(WindowHandle window, WindowHandle parent);
  void ChildMayHaveGone(WindowHandle parent);
  // Removes the nodes of the window and of its listed descendants; `toldParent`: the
  // parent a report gave, used when the record never read it and the window has gone.
  void RemoveWindow(WindowHandle window, WindowHandle toldParent = 0);
  // The window and its ancestors, nearest first, by the records where they know, else by
  // the window system; a loop in the records is corrected and never walked twice.
  std::vector<WindowHandle> AncestorsFrom(WindowHandle window);
  // Gives every record on a loop of parents its parent from the window system again;
  // whether there was one.
  bool CorrectLoopedRecords();
  // Walks the records' parents up from `from`, adding each window to `chain`, until the
  // top (gives 0), a window of `stops` (gives it) or a window seen before (gives it).
  WindowHandle WalkRecords(WindowHandle from, const std::unordered_set<WindowHandle>& stops,
                           std::vector<WindowHandle>& chain) const;
  void CaptionChanged(WindowHandle window);
  const Positions& ListingOrder(WindowHandle window);
  void InsertByOrder(TreeNode parent, const ListedWindow& record, const Positions& order);
  void InsertTopLevel(const ListedWindow& record);
  // Places new top-level windows from the top of the z-order down.
  void PlaceTopDown(const std::vector<WindowHandle>& windows);
  // The window above it in the z-order, read once per update.
  WindowHandle Above(WindowHandle window);
  bool SelectionWithin(const std::vector<TreeNode>& doomed);

  WindowSystem& windows_;
  TreeControl& tree_;
  MessagePump& pump_;
  std::function<void()> inspect_;
  LaterQueue* later_;
  bool rebuildPending_ = false;  // put off until the control's notification returns
  bool updatePending_ = false;
  bool posted_ = false;  // a RunPosted call is on its way
  bool rebuilding_ = false;
  WindowHandle selectedDuringRebuild_ = 0;
  TreeLayout layout_ = TreeLayout::Listed;
  WindowProcesses* processes_ = nullptr;
  struct Group {
    TreeNode node = 0;
    std::wstring image;  // lower case, for the order of the process nodes
  };
  std::unordered_map<std::uint32_t, Group> groups_;  // ByProcess: each process's node
  bool showsOnly_ = false;
  std::vector<WindowHandle> only_;  // what ShowOnly asked for
  Place kept_;                      // the user's place before ShowOnly
  bool giveBack_ = false;           // ShowAll's rebuild has yet to give it back

  // The model of what is listed: a record per window, its nodes, each node's place.
  std::unordered_map<WindowHandle, ListedWindow> records_;
  std::unordered_map<WindowHandle, std::vector<TreeNode>> index_;
  std::unordered_map<TreeNode, NodeInfo> nodes_;
  std::vector<TreeNode> roots_;

  std::vector<DesktopEvent> queued_;
  std::vector<WindowHandle> toCheck_;  // GoneChildren's round of listed child windows
  std::size_t checked_ = 0;
  // During ApplyEvents: listings read once per batch, and whether the selected window changed.
  std::unordered_map<WindowHandle, Positions> orders_;
  bool selectedChanged_ = false;
  bool deferTopLevel_ = false;  // new top-level windows wait to be placed top down
  std::vector<WindowHandle> deferredTopLevel_;
  std::unordered_map<WindowHandle, WindowHandle> above_;  // Above's look-ups in this update
  bool selectionGone_ = false;
};

}  // namespace orvane
