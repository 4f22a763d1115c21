#pragma once
// A tree control in memory that raises its selection-change event like the real one.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tree/TreeControl.h"

namespace orvane::testing {

class FakeTree : public TreeControl {
 public:
  std::function<void()> onChange;
  std::vector<std::string> events;  // "Select", "Clear", "Hide", "Show", ...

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
    if (onChange) onChange();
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
  void Clear() override {
    events.push_back("Clear");
    nodes_.clear();
    roots_.clear();
    ++generation_;
    // Like the real control: deleting the selected node moves the selection to none.
    if (selected_ != 0) {
      selected_ = 0;
      if (onChange) onChange();
    }
  }
  std::uint64_t Generation() override { return generation_; }
  TreeNode Append(TreeNode parent, const std::wstring& text) override {
    TreeNode node = next_++;
    nodes_[node] = Node{text, parent, {}};
    (parent ? nodes_.at(parent).children : roots_).push_back(node);
    return node;
  }
  void Delete(TreeNode node) override {
    for (TreeNode child : std::vector<TreeNode>(nodes_.at(node).children)) Delete(child);
    auto& siblings = Children(nodes_.at(node).parent);
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    nodes_.erase(node);
    if (selected_ == node) Select(0);
  }
  void BeginUpdate() override { ++updateDepth; }
  void EndUpdate() override { --updateDepth; }
  int updateDepth = 0;

  // The texts under a node (0: the roots), in order.
  std::vector<std::wstring> Texts(TreeNode parent = 0) {
    std::vector<std::wstring> texts;
    for (TreeNode n : Children(parent)) texts.push_back(nodes_.at(n).text);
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
    TreeNode parent;
    std::vector<TreeNode> children;
  };
  std::vector<TreeNode>& Children(TreeNode parent) {
    return parent ? nodes_.at(parent).children : roots_;
  }

  bool shown_ = true;
  TreeNode selected_ = 0;
  std::uint64_t generation_ = 0;
  TreeNode next_ = 1;
  std::map<TreeNode, Node> nodes_;
  std::vector<TreeNode> roots_;
};

}  // namespace orvane::testing
