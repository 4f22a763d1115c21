#pragma once
// The facts of a window record as one table. A row names the fact's line in Properties
// and its member in a snapshot, and says how its value is taken from the record and
// written as text and as JSON, and read back. The Properties rows, the snapshot writer
// and reader and the difference of two snapshots all go through it, so a new fact is a
// field of the record, a row here and its read from the system.
#include <nlohmann/json.hpp>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/PropertyRows.h"
#include "model/WindowRecord.h"

namespace orvane {

struct FactRow {
  std::wstring_view label;  // its line in Properties; empty: not listed there
  std::string_view key;     // its member in a snapshot; empty: not kept there
  int filePlace = 0;        // where a snapshot writes the member among a window's
  // Its Properties rows: one, or a style followed by the bits the user can switch.
  std::function<void(const WindowRecord&, std::vector<PropertyRow>&)> show;
  std::function<nlohmann::ordered_json(const WindowRecord&)> save;
  // Takes the member from a window's object, when present; throws SnapshotError for a
  // value of the wrong type or range.
  std::function<void(const nlohmann::ordered_json& object, WindowRecord&, const std::string& where)> load;
};

// In Properties order, the handle first.
std::span<const FactRow> FactRows();
// The rows kept in a snapshot, in the order of its members.
const std::vector<const FactRow*>& SnapshotRows();

}  // namespace orvane
