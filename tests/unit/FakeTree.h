#pragma once
// A tree control in memory that behaves like the real one as the program sees it: its
// events are raised inside notifications, after which the control goes on using the
// item it notified about; a handler's error is reported where the window procedure
// reports it and does not reach the caller.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "controls/TreeControl.h"

namespace orvane::testing {

class FakeTree : public TreeControl {
 public:
  std::function<void()> onChange;
  std::function<void()> onClick;
  std::function<void(TreeNode)> onExpanding;
  // The outermost notification is about to return.
  std::function<void()> onNotificationDone;

  std::vector<std::string> events;     // "Select", "Clear", "Hide", "Show", ...
  std::vector<std::wstring> reported;  // handler errors, as the error report shows them
  // Items the control went on using after a handler had deleted them (a crash on Windows).
  int itemsUsedAfterDeletion = 0;
  // Appends whose text is this fail, as a real insertion can.
  std::wstring failAppendOf;

  bool IsShown() override { return shown_; }
  void SetShown(bool shown) override {
    events.push_back(shown ? "Show" : "Hide");
    shown_ = shown;
  }
  TreeNode Selected() override { return selected_; }
  void Select(TreeNode node) override {
    if (node == selected_) return;
    selected_ = node;
    events.push_back("Select");
    Notify(node, onChange);
  }
  TreeNode Parent(TreeNode node) override { return nodes_.at(node).parent; }
  TreeNode FirstChild(TreeNode node) override {
    const auto& c = Children(node);
    return c.empty() ? 0 : c.front();
  }
  TreeNode NextSibling(TreeNode node) override {
    const auto& c = Children(nodes_.at(node).parent);
    auto it = std::find(c.begin(), c.end(), node);
    return it + 1 == c.end() ? 0 : *(it + 1);
  }
  std::wstring Text(TreeNode node) override { return nodes_.at(node).text; }
  WindowHandle Tag(TreeNode node) override { return nodes_.at(node).tag; }
  void SetText(TreeNode node, const std::wstring& text) override {
    events.push_back("SetText");
    nodes_.at(node).text = text;
  }
  void Clear() override {
    events.push_back("Clear");
    nodes_.clear();
    roots_.clear();
    expanded_.clear();
    ++generation_;
    // Like the real control: deleting the selected node moves the selection to none.
    if (selected_ != 0) {
      selected_ = 0;
      Notify(0, onChange);
    }
  }
  std::uint64_t Generation() override { return generation_; }
  TreeNode Insert(TreeNode parent, TreeNode after, const std::wstring& text, WindowHandle tag) override {
    if (!failAppendOf.empty() && text == failAppendOf) return 0;
    if (after == 0) ++insertedFirst;
    TreeNode node = next_++;
    nodes_[node] = Node{text, tag, parent, {}};
    auto& siblings = Children(parent);
    siblings.insert(after == kLastNode ? siblings.end()
                    : after == 0       ? siblings.begin()
                                       : std::find(siblings.begin(), siblings.end(), after) + 1,
                    node);
    return node;
  }
  int insertedFirst = 0;  // insertions at the front, slow in some tree views
  void Delete(TreeNode node) override {
    for (TreeNode child : std::vector<TreeNode>(nodes_.at(node).children))
      Delete(child);
    auto& siblings = Children(nodes_.at(node).parent);
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    nodes_.erase(node);
    expanded_.erase(node);
    if (selected_ == node) Select(0);
  }
  // Like the real control, the list keeps its scroll offset (a count of rows) as nodes
  // come and go above the top row; the offset here counts every node in tree order.
  TreeNode FirstVisible() override {
    const std::vector<TreeNode> order = InTreeOrder();
    return scrollOffset_ < order.size() ? order[scrollOffset_] : 0;
  }
  void SetFirstVisible(TreeNode node) override {
    events.push_back("Scroll");
    const std::vector<TreeNode> order = InTreeOrder();
    scrollOffset_ = static_cast<std::size_t>(std::find(order.begin(), order.end(), node) - order.begin());
  }
  std::vector<TreeNode> InTreeOrder() {
    std::vector<TreeNode> order;
    std::function<void(TreeNode)> walk = [&](TreeNode parent) {
      for (TreeNode n : Children(parent)) {
        order.push_back(n);
        walk(n);
      }
    };
    walk(0);
    return order;
  }
  void BeginUpdate() override { ++updateDepth; }
  void EndUpdate() override { --updateDepth; }
  bool InNotification() override { return notificationDepth_ > 0; }
  int updateDepth = 0;

  bool IsExpanded(TreeNode node) override { return expanded_.count(node) != 0; }
  void Expand(TreeNode node) override { UserExpand(node); }
  // The user collapses a node: no notification reaches the program.
  void Collapse(TreeNode node) { expanded_.erase(node); }

  // The user expands a node: the control notifies, then draws the node expanded (when it
  // has children left).
  void UserExpand(TreeNode node) {
    events.push_back("Expand");
    Notify(node, [&] {
      if (onExpanding) onExpanding(node);
    });
    if (nodes_.count(node) != 0 && !nodes_.at(node).children.empty()) expanded_.insert(node);
  }
  // The user clicks: the click notification.
  void UserClick() { Notify(selected_, onClick); }

  // The texts under a node (0: the roots), in order.
  std::vector<std::wstring> Texts(TreeNode parent = 0) {
    std::vector<std::wstring> texts;
    for (TreeNode n : Children(parent))
      texts.push_back(nodes_.at(n).text);
    return texts;
  }
  TreeNode Find(const std::wstring& text, TreeNode parent = 0) {
    for (TreeNode n : Children(parent)) {
      if (nodes_.at(n).text == text) return n;
    }
    return 0;
  }
  std::size_t Count() const { return nodes_.size(); }

 private:
  struct Node {
    std::wstring text;
    WindowHandle tag;
    TreeNode parent;
    std::vector<TreeNode> children;
  };
  std::vector<TreeNode>& Children(TreeNode parent) { return parent ? nodes_.at(parent).children : roots_; }

  // Raises a handler inside a notification about `item`, as the control does.
  void Notify(TreeNode item, const std::function<void()>& handler) {
    ++notificationDepth_;
    try {
      if (handler) handler();
    } catch (const AppError& e) {
      reported.push_back(e.Message());
    } catch (const std::exception& e) {
      reported.push_back(std::wstring(e.what(), e.what() + std::char_traits<char>::length(e.what())));
    }
    if (notificationDepth_ == 1 && onNotificationDone) onNotificationDone();
    --notificationDepth_;
    // The control goes on with the item: selecting it, drawing it expanded.
    if (item != 0 && nodes_.count(item) == 0) ++itemsUsedAfterDeletion;
  }

  bool shown_ = true;
  TreeNode selected_ = 0;
  std::uint64_t generation_ = 0;
  TreeNode next_ = 1;
  int notificationDepth_ = 0;
  std::size_t scrollOffset_ = 0;
  std::map<TreeNode, Node> nodes_;
  std::vector<TreeNode> roots_;
  std::set<TreeNode> expanded_;
};

}  // namespace orvane::testing
