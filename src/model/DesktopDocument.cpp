#include "model/DesktopDocument.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

#include "model/FactTable.h"
#include "model/SnapshotJson.h"
#include "model/StyleBits.h"
#include "model/WindowLabel.h"

namespace orvane {

using json = nlohmann::ordered_json;
using namespace snapshot_json;

namespace {

constexpr char kFormatName[] = "orvane-snapshot";
// Far deeper than any real window tree (two levels a window: the object and its
// children), and shallow enough that reading a hostile file cannot exhaust the stack.
constexpr int kMaxNesting = 512;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendWide(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (cp >> 10));
      out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(cp);
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

std::wstring Label(const WindowRecord& w) { return WindowLabel(w.caption, w.className.Get(), w.handle); }

// The window's members in the table's order, and its children unless `withChildren` is false.
json WindowJson(const WindowRecord& w, bool withChildren = true) {
  json object;
  // A null value is a fact that was not known: the member is left out.
  for (const FactRow* fact : SnapshotRows()) {
    if (json value = fact->save(w); !value.is_null()) object[std::string(fact->key)] = std::move(value);
  }
  json children = json::array();
  if (withChildren) {
    for (const WindowRecord& child : w.children)
      children.push_back(WindowJson(child));
  }
  object["children"] = std::move(children);
  return object;
}

// Where each handle read so far was found. A handle names one window at a time, so a
// second copy means the file was damaged; matching by handle would keep one copy and
// drop the other without a word.
using HandlePlaces = std::unordered_map<std::uint32_t, std::string>;

WindowRecord ReadWindow(const json& v, const std::string& where, HandlePlaces& places) {
  if (!v.is_object()) Fail(where, "a window is not an object");
  const std::vector<const FactRow*>& facts = SnapshotRows();
  WindowRecord w;
  w.exists = true;
  facts.front()->load(v, w, where);  // the handle
  const auto handle = static_cast<std::uint32_t>(w.handle);
  if (const auto [place, added] = places.emplace(handle, where); !added) {
    throw SnapshotError("the file is damaged: window " + std::to_string(handle) + " appears twice (" + place->second +
                        " and " + where + ")");
  }
  for (std::size_t i = 1; i < facts.size(); ++i)
    facts[i]->load(v, w, where);
  if (const json* children = Member(v, "children", where, false)) {
    if (!children->is_array()) Fail(where, "\"children\" is not an array");
    for (std::size_t i = 0; i < children->size(); ++i) {
      w.children.push_back(ReadWindow((*children)[i], where + ".children[" + std::to_string(i) + "]", places));
    }
  }
  return w;
}

// Rejects nesting deeper than the limit before the parser or the reader recurse.
void CheckNesting(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\') {
        ++i;
      } else if (ch == '"') {
        inString = false;
      }
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > kMaxNesting) throw SnapshotError("the file is nested too deeply to be a snapshot");
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
}

using Visit = std::function<void(const WindowRecord&, const WindowRecord* parent)>;
void Walk(const std::vector<WindowRecord>& windows, const WindowRecord* parent, const Visit& visit) {
  for (const WindowRecord& w : windows) {
    visit(w, parent);
    Walk(w.children, &w, visit);
  }
}

std::optional<std::uint32_t> StyleValue(const std::string& number) {
  const json value = json::parse(number, nullptr, false);
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu) return std::nullopt;
  return value.get<std::uint32_t>();
}

// A style in hex, with the names of the bits that came and went:
// "0x00000110 -> 0x00080110 (+WS_EX_LAYERED)". Any other field as JSON.
std::string ChangeText(const FieldChange& f, const std::wstring& className) {
  const bool style = f.field == "style", exStyle = f.field == "exStyle";
  const std::optional<std::uint32_t> before = StyleValue(f.before), after = StyleValue(f.after);
  if (!(style || exStyle) || !before || !after) return f.before + " -> " + f.after;
  const std::wstring names =
      style ? WindowStyleChange(*before, *after, className) : StyleChange(*before, *after, ExtendedStyleBits());
  return ToUtf8(HexText(*before) + L" -> " + HexText(*after) + (names.empty() ? L"" : L" (" + names + L")"));
}

}  // namespace

std::string CurrentUtcTime() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = static_cast<char32_t>(text[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
        const auto low = static_cast<char32_t>(text[i + 1]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    if (IsSurrogate(cp) || cp > 0x10FFFF) cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      AppendWide(out, kReplacement);
      ++i;
      continue;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kSmallest[length] || IsSurrogate(cp) || cp > 0x10FFFF) {
      AppendWide(out, kReplacement);
      ++i;
      continue;
    }
    AppendWide(out, cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string ToJson(const DesktopDocument& document) {
  json windows = json::array();
  for (const WindowRecord& w : document.windows)
    windows.push_back(WindowJson(w));
  const json root{{"format", kFormatName},
                  {"version", document.version},
                  {"time", document.time},
                  {"dpi", document.dpi},
                  {"windows", std::move(windows)}};
  return root.dump(2) + "\n";
}

DesktopDocument FromJson(std::string_view text) {
  CheckNesting(text);
  const json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) throw SnapshotError("the file is not valid JSON (or is cut short)");
  if (!root.is_object()) throw SnapshotError("the file is JSON but not a snapshot: no object at its top");
  const json* format = Member(root, "format", "", true);
  if (!format->is_string() || format->get_ref<const std::string&>() != kFormatName) {
    throw SnapshotError("the file is JSON but not a snapshot: \"format\" is not \"orvane-snapshot\"");
  }
  DesktopDocument document;
  ReadInteger(root, "version", "", document.version, true);
  if (document.version < 1 || document.version > kSnapshotFormatVersion) {
    throw SnapshotError("snapshot format version " + std::to_string(document.version) +
                        " is not one this program reads (1)");
  }
  if (const json* time = Member(root, "time", "", false)) {
    if (!time->is_string()) Fail("", "\"time\" is not a string");
    document.time = time->get<std::string>();
  }
  ReadInteger(root, "dpi", "", document.dpi);
  const json* windows = Member(root, "windows", "", true);
  if (!windows->is_array()) Fail("", "\"windows\" is not an array");
  HandlePlaces places;
  for (std::size_t i = 0; i < windows->size(); ++i) {
    document.windows.push_back(ReadWindow((*windows)[i], "windows[" + std::to_string(i) + "]", places));
  }
  return document;
}

DocumentDiff DiffDocuments(const DesktopDocument& before, const DesktopDocument& after) {
  struct Place {
    const WindowRecord* window;
    std::uint32_t parent;
  };
  // Keyed by the handles' 32 bits, as a snapshot keeps them.
  auto handleOf = [](const WindowRecord* w) { return w != nullptr ? static_cast<std::uint32_t>(w->handle) : 0u; };
  std::unordered_map<std::uint32_t, Place> earlier;
  Walk(before.windows, nullptr, [&](const WindowRecord& w, const WindowRecord* parent) {
    earlier.emplace(handleOf(&w), Place{&w, handleOf(parent)});
  });
  DocumentDiff diff;
  std::unordered_map<std::uint32_t, bool> seen;
  Walk(after.windows, nullptr, [&](const WindowRecord& w, const WindowRecord* parent) {
    seen[handleOf(&w)] = true;
    const auto it = earlier.find(handleOf(&w));
    if (it == earlier.end()) {
      diff.created.push_back(&w);
      return;
    }
    const WindowRecord& b = *it->second.window;
    WindowChange change{&b, &w, {}};
    auto compare = [&](const char* field, const json& x, const json& y) {
      if (x != y) change.fields.push_back({field, x.dump(), y.dump()});
    };
    // A member one of the two lacks (a fact that was not known) compares as null.
    const json jb = WindowJson(b, false);
    const json ja = WindowJson(w, false);
    auto member = [](const json& object, const std::string& key) {
      const auto found = object.find(key);
      return found != object.end() ? *found : json();
    };
    for (const auto& [key, value] : jb.items()) {
      if (key != "children") compare(key.c_str(), value, member(ja, key));
    }
    for (const auto& [key, value] : ja.items()) {
      if (!jb.contains(key)) compare(key.c_str(), json(), value);
    }
    compare("parent", it->second.parent, handleOf(parent));
    if (!change.fields.empty()) diff.changed.push_back(std::move(change));
  });
  Walk(before.windows, nullptr, [&](const WindowRecord& w, const WindowRecord*) {
    if (!seen.count(handleOf(&w))) diff.destroyed.push_back(&w);
  });
  return diff;
}

std::string DiffText(const DocumentDiff& diff) {
  std::string text;
  for (const WindowRecord* w : diff.created)
    text += "created   " + ToUtf8(Label(*w)) + "\n";
  for (const WindowRecord* w : diff.destroyed)
    text += "destroyed " + ToUtf8(Label(*w)) + "\n";
  for (const WindowChange& c : diff.changed) {
    text += "changed   " + ToUtf8(Label(*c.after)) + "\n";
    for (const FieldChange& f : c.fields) {
      text += "    " + f.field + ": " + ChangeText(f, c.after->className.Get()) + "\n";
    }
  }
  return text;
}

}  // namespace orvane
