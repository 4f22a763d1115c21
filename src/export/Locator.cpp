#include "export/Locator.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <unordered_map>

namespace orvane {

namespace {

bool SameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<std::wint_t>(x)) == std::towlower(static_cast<std::wint_t>(y));
         });
}

bool IsBareChar(wchar_t ch) {
  if (ch > 0x7F) return !std::iswspace(static_cast<std::wint_t>(ch));
  return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') ||
         std::wstring_view(L"._-#$:").find(ch) != std::wstring_view::npos;
}

void AppendQuoted(std::wstring& out, std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  out += L'"';
  for (wchar_t ch : text) {
    switch (ch) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      default:
        if (ch < 0x20 || ch == 0x7F) {
          out += L"\\x";
          out += kHex[(ch >> 4) & 0xF];
          out += kHex[ch & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += L'"';
}

void AppendName(std::wstring& out, std::wstring_view name) {
  if (!name.empty() && std::all_of(name.begin(), name.end(), IsBareChar)) {
    out += name;
  } else {
    AppendQuoted(out, name);
  }
}

// Reads the text left to right; the first error stops it.
class Reader {
 public:
  explicit Reader(std::wstring_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  wchar_t Peek() const { return AtEnd() ? L'\0' : text_[at_]; }
  bool Take(wchar_t ch) {
    if (Peek() != ch || AtEnd()) return false;
    ++at_;
    return true;
  }
  bool Failed() const { return !error_.empty(); }
  const std::wstring& Error() const { return error_; }
  void Fail(const std::wstring& why) { FailAt(at_, why); }
  void FailAt(std::size_t at, const std::wstring& why) {
    if (error_.empty()) error_ = why + L" at character " + std::to_wstring(at + 1);
  }
  std::size_t At() const { return at_; }

  // A bare name or a quoted text.
  std::wstring Name(const wchar_t* what) {
    if (Peek() == L'"') return Quoted();
    const std::size_t start = at_;
    while (!AtEnd() && IsBareChar(text_[at_]))
      ++at_;
    if (at_ == start) {
      Fail(std::wstring(what) + L" expected (a name, or text in double quotes)");
      return {};
    }
    if (!AtEnd() && text_[at_] != L'/' && text_[at_] != L'[') {
      Fail(L"'" + std::wstring(1, text_[at_]) + L"' in a name: write the name in double quotes");
      return {};
    }
    return std::wstring(text_.substr(start, at_ - start));
  }

  std::wstring Quoted() {
    std::wstring out;
    ++at_;  // the opening quote
    while (!AtEnd()) {
      const wchar_t ch = text_[at_++];
      if (ch == L'"') return out;
      if (ch != L'\\') {
        out += ch;
        continue;
      }
      if (AtEnd()) break;
      const wchar_t escaped = text_[at_++];
      switch (escaped) {
        case L'"':
        case L'\\': out += escaped; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        case L'x': {
          const auto high = HexDigit(), low = HexDigit();
          if (!high || !low) {
            Fail(L"\\x needs two hex digits");
            return {};
          }
          out += static_cast<wchar_t>(*high * 16 + *low);
          break;
        }
        default:
          --at_;
          Fail(L"unknown escape '\\" + std::wstring(1, escaped) + L"'");
          return {};
      }
    }
    Fail(L"the closing double quote is missing");
    return {};
  }

  // Everything up to the next ']', which is taken too.
  std::optional<std::wstring_view> UpToBracket() {
    const std::size_t end = text_.find(L']', at_);
    if (end == std::wstring_view::npos) {
      Fail(L"']' is missing");
      return std::nullopt;
    }
    const std::wstring_view inside = text_.substr(at_, end - at_);
    at_ = end + 1;
    return inside;
  }

 private:
  std::optional<unsigned> HexDigit() {
    if (AtEnd()) return std::nullopt;
    const wchar_t ch = text_[at_];
    unsigned value;
    if (ch >= L'0' && ch <= L'9') {
      value = static_cast<unsigned>(ch - L'0');
    } else if (ch >= L'a' && ch <= L'f') {
      value = static_cast<unsigned>(ch - L'a' + 10);
    } else if (ch >= L'A' && ch <= L'F') {
      value = static_cast<unsigned>(ch - L'A' + 10);
    } else {
      return std::nullopt;
    }
    ++at_;
    return value;
  }

  std::wstring_view text_;
  std::size_t at_ = 0;
  std::wstring error_;
};

// Decimal digits, with a minus sign where `negative` allows one; none for anything else
// or a number beyond 64 bits.
std::optional<std::int64_t> Decimal(std::wstring_view text, bool negative) {
  bool minus = false;
  if (negative && !text.empty() && text[0] == L'-') {
    minus = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (wchar_t ch : text) {
    if (ch < L'0' || ch > L'9') return std::nullopt;
    value = value * 10 + (ch - L'0');
  }
  return minus ? -value : value;
}

// One bracketed part of a step, after its '['.
void ReadQualifier(Reader& reader, LocatorStep& step) {
  if (reader.Peek() == L'"') {
    if (step.caption) return reader.Fail(L"a second caption");
    step.caption = reader.Quoted();
    if (!reader.Failed() && !reader.Take(L']')) reader.Fail(L"']' expected after the caption");
    return;
  }
  const std::size_t start = reader.At();
  const auto inside = reader.UpToBracket();
  if (!inside) return;
  if (inside->substr(0, 3) == L"id=") {
    if (step.id) return reader.FailAt(start, L"a second id");
    step.id = Decimal(inside->substr(3), true);
    if (!step.id) reader.FailAt(start, L"[id=N] needs a decimal control id");
    return;
  }
  if (step.index) return reader.FailAt(start, L"a second index");
  const auto index = Decimal(*inside, false);
  if (!index || *index < 1 || *index > 0xFFFFFFFF) {
    return reader.FailAt(start,
                         L"'[" + std::wstring(*inside) + L"]' is none of [\"caption\"], [id=N] and [N] (N from 1)");
  }
  step.index = static_cast<std::uint32_t>(*index);
}

bool StepMatches(WindowSystem& windows, const LocatorStep& step, WindowHandle window) {
  if (!SameName(windows.ClassName(window), step.className)) return false;
  if (step.id && windows.ControlId(window) != *step.id) return false;
  if (step.caption && windows.WindowText(window) != *step.caption) return false;
  return true;
}

// The windows that match a step among one parent's children, in order; the index, when
// the step has one, picks one of them.
std::vector<WindowHandle> MatchAmong(WindowSystem& windows, const LocatorStep& step,
                                     const std::vector<WindowHandle>& siblings,
                                     const std::function<bool(WindowHandle)>& alsoNeeded = {}) {
  std::vector<WindowHandle> matches;
  for (WindowHandle window : siblings) {
    if (StepMatches(windows, step, window) && (!alsoNeeded || alsoNeeded(window))) matches.push_back(window);
  }
  if (!step.index) return matches;
  if (*step.index > matches.size()) return {};
  return {matches[*step.index - 1]};
}

// The child windows of every window under a top-level window, each list in the system's
// order, from one enumeration of its descendants.
class ChildLists {
 public:
  ChildLists(WindowSystem& windows, WindowHandle top) {
    windows.EnumDescendants(top, [&](WindowHandle window) {
      children_[windows.ParentOf(window)].push_back(window);
      return true;
    });
  }
  const std::vector<WindowHandle>& Of(WindowHandle parent) const {
    static const std::vector<WindowHandle> kNone;
    const auto it = children_.find(parent);
    return it != children_.end() ? it->second : kNone;
  }

 private:
  std::unordered_map<WindowHandle, std::vector<WindowHandle>> children_;
};

std::vector<WindowHandle> TopLevelWindows(WindowSystem& windows) {
  std::vector<WindowHandle> tops;
  windows.EnumTopLevel([&](WindowHandle window) {
    tops.push_back(window);
    return true;
  });
  return tops;
}

}  // namespace

std::wstring LocatorText(const Locator& locator) {
  std::wstring out;
  AppendName(out, locator.program);
  for (const LocatorStep& step : locator.steps) {
    out += L'/';
    AppendName(out, step.className);
    if (step.caption) {
      out += L'[';
      AppendQuoted(out, *step.caption);
      out += L']';
    }
    if (step.id) out += L"[id=" + std::to_wstring(*step.id) + L"]";
    if (step.index) out += L"[" + std::to_wstring(*step.index) + L"]";
  }
  return out;
}

ParsedLocator ParseLocator(std::wstring_view text) {
  while (!text.empty() && std::iswspace(static_cast<std::wint_t>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::iswspace(static_cast<std::wint_t>(text.back())))
    text.remove_suffix(1);
  Reader reader(text);
  Locator locator;
  locator.program = reader.Name(L"the program's file name");
  if (!reader.Failed() && reader.Peek() != L'/') {
    reader.Fail(L"'/' and the top-level window's class expected after the program's file name");
  }
  while (!reader.Failed() && reader.Take(L'/')) {
    LocatorStep step;
    step.className = reader.Name(L"a class name");
    while (!reader.Failed() && reader.Take(L'['))
      ReadQualifier(reader, step);
    if (!reader.Failed() && !reader.AtEnd() && reader.Peek() != L'/') {
      reader.Fail(L"'/' or the end expected");
    }
    locator.steps.push_back(std::move(step));
  }
  if (reader.Failed()) return {std::nullopt, reader.Error()};
  if (locator.program.empty()) return {std::nullopt, L"the program's file name is empty"};
  return {std::move(locator), {}};
}

bool LooksLikeLocator(std::wstring_view text) {
  const ParsedLocator parsed = ParseLocator(text);
  if (!parsed.locator) return false;
  const std::wstring& program = parsed.locator->program;
  const std::size_t dot = program.rfind(L'.');
  return dot != std::wstring::npos && dot > 0 && dot + 1 < program.size() &&
         std::all_of(program.begin() + static_cast<std::ptrdiff_t>(dot) + 1, program.end(),
                     [](wchar_t ch) { return std::iswalnum(static_cast<std::wint_t>(ch)) != 0; });
}

LocatedWindow LocateWindow(WindowSystem& windows, WindowHandle window) {
  auto gone = [] { return LocatedWindow{std::nullopt, true, {}}; };
  auto failed = [](std::wstring why) { return LocatedWindow{std::nullopt, false, std::move(why)}; };
  // The chain from the top-level window down to the window.
  std::vector<WindowHandle> chain;
  for (WindowHandle at = window; at != 0;) {
    const std::optional<WindowHandle> parent = windows.ParentIfAlive(at);
    if (!parent) return gone();
    chain.insert(chain.begin(), at);
    at = *parent;
  }
  if (chain.empty()) return gone();
  const WindowHandle top = chain.front();

  Locator locator;
  locator.program = windows.ProgramFileName(top);
  if (locator.program.empty()) {
    if (!windows.IsWindow(window)) return gone();
    return failed(L"the file name of the window's program cannot be read");
  }
  LocatorStep first;
  first.className = windows.ClassName(top);
  // Another top-level window of the same program and class: the caption tells them apart,
  // and where even that is shared, the place among those that share it.
  const std::vector<WindowHandle> tops = TopLevelWindows(windows);
  auto sameProgram = [&](WindowHandle w) { return SameName(windows.ProgramFileName(w), locator.program); };
  if (MatchAmong(windows, first, tops, sameProgram).size() > 1) {
    first.caption = windows.WindowText(top);
    const std::vector<WindowHandle> alike = MatchAmong(windows, first, tops, sameProgram);
    if (alike.size() > 1) {
      const auto at = std::find(alike.begin(), alike.end(), top);
      if (at != alike.end()) first.index = static_cast<std::uint32_t>(at - alike.begin() + 1);
    }
  }
  locator.steps.push_back(std::move(first));

  const ChildLists children(windows, top);
  for (std::size_t level = 1; level < chain.size(); ++level) {
    const std::vector<WindowHandle>& siblings = children.Of(chain[level - 1]);
    const WindowHandle here = chain[level];
    if (std::find(siblings.begin(), siblings.end(), here) == siblings.end()) {
      if (!windows.IsWindow(window)) return gone();
      return failed(L"the window moved to another parent while it was read");
    }
    LocatorStep step;
    step.className = windows.ClassName(here);
    const std::int64_t id = windows.ControlId(here);
    const bool idIsUnique = id != 0 && std::none_of(siblings.begin(), siblings.end(), [&](WindowHandle sibling) {
                              return sibling != here && windows.ControlId(sibling) == id;
                            });
    if (idIsUnique) {
      step.id = id;
    } else {
      const std::vector<WindowHandle> sameClass = MatchAmong(windows, step, siblings);
      if (sameClass.size() > 1) {
        const auto at = std::find(sameClass.begin(), sameClass.end(), here);
        if (at != sameClass.end()) step.index = static_cast<std::uint32_t>(at - sameClass.begin() + 1);
      }
    }
    locator.steps.push_back(std::move(step));
  }
  // A window that went while it was read would leave a locator of nothing.
  if (!windows.IsWindow(window)) return gone();
  return LocatedWindow{std::move(locator), false, {}};
}

std::vector<WindowHandle> ResolveLocator(WindowSystem& windows, const Locator& locator) {
  if (locator.steps.empty()) return {};
  const std::vector<WindowHandle> tops =
      MatchAmong(windows, locator.steps.front(), TopLevelWindows(windows),
                 [&](WindowHandle w) { return SameName(windows.ProgramFileName(w), locator.program); });
  std::vector<WindowHandle> found;
  for (WindowHandle top : tops) {
    if (locator.steps.size() == 1) {
      found.push_back(top);
      continue;
    }
    const ChildLists children(windows, top);
    std::vector<WindowHandle> level{top};
    for (std::size_t s = 1; s < locator.steps.size() && !level.empty(); ++s) {
      std::vector<WindowHandle> next;
      for (WindowHandle parent : level) {
        const std::vector<WindowHandle> matches = MatchAmong(windows, locator.steps[s], children.Of(parent));
        next.insert(next.end(), matches.begin(), matches.end());
      }
      level = std::move(next);
    }
    found.insert(found.end(), level.begin(), level.end());
  }
  return found;
}

std::optional<std::vector<WindowHandle>> ResolveIfLocator(WindowSystem& windows, std::wstring_view text) {
  if (!LooksLikeLocator(text)) return std::nullopt;
  return ResolveLocator(windows, *ParseLocator(text).locator);
}

}  // namespace orvane
