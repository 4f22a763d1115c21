#pragma once
// The caption pins: handle texts and the captions to hold for them, in two parallel
// lists, in the order the pins were made.
#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

// The list-box search: the index of the first item whose whole text equals `text`,
// letter case ignored; -1 when none does. "123" does not find "1234".
int ListIndexOf(const std::vector<std::wstring>& items, const std::wstring& text);

class PinTable {
 public:
  // The pin of a window by its handle text, by the list-box search; -1 when not pinned.
  int IndexOf(const std::wstring& handleText) const { return ListIndexOf(handles_, handleText); }
  // Appends a pin; a window already pinned gets a second entry (callers check first).
  void Add(std::wstring handleText, std::wstring caption);
  // Removes entry i from both lists.
  void RemoveAt(std::size_t i);

  std::size_t Size() const { return handles_.size(); }
  bool Empty() const { return handles_.empty(); }
  const std::wstring& HandleTextAt(std::size_t i) const { return handles_.at(i); }
  const std::wstring& CaptionAt(std::size_t i) const { return captions_.at(i); }
  // TimH and TimT as lists.
  const std::vector<std::wstring>& HandleTexts() const { return handles_; }
  const std::vector<std::wstring>& Captions() const { return captions_; }

 private:
  std::vector<std::wstring> handles_;
  std::vector<std::wstring> captions_;
};

}  // namespace orvane
