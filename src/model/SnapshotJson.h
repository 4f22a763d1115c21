#pragma once
// Reading a snapshot's JSON values: each is checked for its type and range before it is
// taken, and a failure names where it lies ("windows[0].children[2]: ...").
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

#include "model/DesktopDocument.h"
#include "model/WindowRecord.h"

namespace orvane::snapshot_json {

using Json = nlohmann::ordered_json;

[[noreturn]] inline void Fail(const std::string& where, const std::string& what) {
  throw SnapshotError(where.empty() ? what : where + ": " + what);
}

inline std::string Quoted(std::string_view name) {
  std::string quoted(1, '"');
  quoted.append(name).push_back('"');
  return quoted;
}

// The member, or nullptr when it is absent and not required.
inline const Json* Member(const Json& object, std::string_view name, const std::string& where, bool required) {
  const auto it = object.find(std::string(name));
  if (it == object.end()) {
    if (required) Fail(where, Quoted(name) + " is missing");
    return nullptr;
  }
  return &*it;
}

// Each reader returns false when the member is absent (and not required).
template <typename T>
bool ReadInteger(const Json& object, std::string_view name, const std::string& where, T& out, bool required = false) {
  const Json* v = Member(object, name, where, required);
  if (v == nullptr) return false;
  if (!v->is_number_integer()) Fail(where, Quoted(name) + " is not an integer");
  if (v->is_number_unsigned()) {
    const auto value = v->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
      Fail(where, Quoted(name) + " is out of range");
    out = static_cast<T>(value);
  } else {
    const auto value = v->get<std::int64_t>();
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 && static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
      Fail(where, Quoted(name) + " is out of range");
    }
    out = static_cast<T>(value);
  }
  return true;
}

inline bool ReadText(const Json& object, std::string_view name, const std::string& where, std::wstring& out) {
  const Json* v = Member(object, name, where, false);
  if (v == nullptr) return false;
  if (!v->is_string()) Fail(where, Quoted(name) + " is not a string");
  out = FromUtf8(v->get_ref<const std::string&>());
  return true;
}

inline bool ReadFlag(const Json& object, std::string_view name, const std::string& where, bool& out) {
  const Json* v = Member(object, name, where, false);
  if (v == nullptr) return false;
  if (!v->is_boolean()) Fail(where, Quoted(name) + " is not true or false");
  out = v->get<bool>();
  return true;
}

inline bool ReadRect(const Json& object, std::string_view name, const std::string& where, ScreenRect& out) {
  const Json* v = Member(object, name, where, false);
  if (v == nullptr) return false;
  if (!v->is_object()) Fail(where, Quoted(name) + " is not an object");
  const std::string inner = where + "." + std::string(name);
  ReadInteger(*v, "left", inner, out.left, true);
  ReadInteger(*v, "top", inner, out.top, true);
  ReadInteger(*v, "right", inner, out.right, true);
  ReadInteger(*v, "bottom", inner, out.bottom, true);
  return true;
}

}  // namespace orvane::snapshot_json
