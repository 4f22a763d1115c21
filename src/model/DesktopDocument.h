#pragma once
// A snapshot of the desktop as one JSON document (docs/snapshot-format.md): the windows
// as a tree of their records, the time and the machine's DPI; reading one back, never
// trusting the file; and what changed between two of them. No <windows.h>.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/WindowRecord.h"

namespace orvane {

inline constexpr int kSnapshotFormatVersion = 1;

struct DesktopDocument {
  int version = kSnapshotFormatVersion;
  std::string time;  // UTC, ISO 8601
  std::uint32_t dpi = 96;
  std::vector<WindowRecord> windows;  // with their children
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
  const WindowRecord* before;
  const WindowRecord* after;
  std::vector<FieldChange> fields;
};
struct DocumentDiff {
  std::vector<const WindowRecord*> created;      // in the second only, in its tree order
  std::vector<const WindowRecord*> destroyed;    // in the first only, in its tree order
  std::vector<WindowChange> changed;             // in both, some field differs
  bool Empty() const { return created.empty() && destroyed.empty() && changed.empty(); }
};
// Windows are matched by handle; a window's parent counts as a field ("parent").
DocumentDiff DiffDocuments(const DesktopDocument& before, const DesktopDocument& after);

// The diff as text, one line per window and one indented line per field.
std::string DiffText(const DocumentDiff& diff);

}  // namespace orvane
