#pragma once
// A snapshot of the desktop as one JSON document (docs/snapshot-format.md): the windows
// as a tree with their facts, the time and the machine's DPI; reading one back, never
// trusting the file; and what changed between two of them. No <windows.h>.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/WindowFacts.h"

namespace orvane {

inline constexpr int kSnapshotFormatVersion = 1;

struct DocumentWindow {
  std::uint32_t handle = 0;  // the low 32 bits, as labels show it
  std::wstring caption, className;
  std::int64_t id = 0;  // GWLP_ID: a child's control id
  std::uint32_t style = 0, exStyle = 0;
  ScreenRect windowRect, clientRect;
  std::uint32_t processId = 0, threadId = 0;
  std::wstring image;  // the process's full image path; empty when refused
  bool visible = false, enabled = false;
  std::wstring status;  // "responding" or "not responding"
  std::vector<DocumentWindow> children;
};

struct DesktopDocument {
  int version = kSnapshotFormatVersion;
  std::string time;  // UTC, ISO 8601
  std::uint32_t dpi = 96;
  std::vector<DocumentWindow> windows;
};

// A file that is not a snapshot this program can read; what() says why, in one line.
class SnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The current time in UTC, ISO 8601, as a snapshot records it.
std::string CurrentUtcTime();

std::string ToJson(const DesktopDocument& document);
// Throws SnapshotError for malformed, truncated, too deeply nested or mistyped input, and
// for a handle that appears twice.
DesktopDocument FromJson(std::string_view text);

// UTF-8 and wide text (UTF-16 on Windows); invalid sequences become U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

struct FieldChange {
  std::string field;
  std::string before, after;  // as JSON values
};
struct WindowChange {
  const DocumentWindow* before;
  const DocumentWindow* after;
  std::vector<FieldChange> fields;
};
struct DocumentDiff {
  std::vector<const DocumentWindow*> created;    // in the second only, in its tree order
  std::vector<const DocumentWindow*> destroyed;  // in the first only, in its tree order
  std::vector<WindowChange> changed;             // in both, some field differs
  bool Empty() const { return created.empty() && destroyed.empty() && changed.empty(); }
};
// Windows are matched by handle; a window's parent counts as a field ("parent").
DocumentDiff DiffDocuments(const DesktopDocument& before, const DesktopDocument& after);

// The diff as text, one line per window and one indented line per field.
std::string DiffText(const DocumentDiff& diff);

}  // namespace orvane
