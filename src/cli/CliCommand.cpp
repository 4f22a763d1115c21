#include "cli/CliCommand.h"

#include "commands/IntegerText.h"
#include "export/Locator.h"
#include "commands/MessageTable.h"
#include "model/WindowQuery.h"

#include <algorithm>

namespace orvane::cli {

const wchar_t kUsageText[] =
    L"usage: orvane-cli COMMAND ...\n"
    L"  list [--json] [--depth N] [--find QUERY]   the windows as a tree (depth 1: top level only)\n"
    L"  props HANDLE [--json]                     everything about one window\n"
    L"  send HANDLE MESSAGE [WPARAM] [LPARAM] [--timeout MS]\n"
    L"                                            sends a message, prints its result\n"
    L"  show|hide|enable|disable HANDLE\n"
    L"  caption TEXT HANDLE\n"
    L"  alpha N HANDLE                            0-254 translucent, 255 opaque\n"
    L"  snapshot FILE                             the desktop as JSON (- for standard output)\n"
    L"  diff A.json B.json                        windows created, destroyed and changed\n"
    L"  log HANDLE [--children|--thread] [--seconds N] [--json] [--with-orvane]\n"
    L"                                            the window's messages, one line each, as they come, until\n"
    L"                                            N seconds pass, Ctrl+C, or the window or its program ends;\n"
    L"                                            with its child windows, or its whole thread; what this\n"
    L"                                            program's own checks caused only with --with-orvane\n"
    L"  journal [--seconds N] [--json] [--with-orvane]\n"
    L"                                            every window created, destroyed, renamed, shown,\n"
    L"                                            hidden or activated, a line each, until N seconds\n"
    L"                                            pass or Ctrl+C (needs vorlhokapp.exe beside it);\n"
    L"                                            Orvane's own windows only with --with-orvane\n"
    L"  locate HANDLE                             a locator: a line that names the window by its program,\n"
    L"                                            classes and control ids, so it is found again after a restart\n"
    L"  resolve LOCATOR                           the handle of each window the locator names now, one a line\n"
    L"  image HANDLE FILE.png                     the window as it is on the screen, as a PNG (what is off\n"
    L"                                            the screen is left out; covering windows are said)\n"
    L"HANDLE: decimal as Orvane shows it, or hex (0x1F, $1F). QUERY: as Orvane's find bar.\n"
    L"Exit codes: 0 done, 1 usage, or a file or the output that cannot be read or written,\n"
    L"or a window that cannot be logged (why: on standard error),\n"
    L"2 window not found or gone (resolve: no window matches), 3 no answer in time.\n";

namespace {

struct Verbs {
  const wchar_t* name;
  Command::Verb verb;
};
constexpr Verbs kVerbs[] = {{L"list", Command::Verb::List},       {L"props", Command::Verb::Props},
                            {L"send", Command::Verb::Send},       {L"show", Command::Verb::Show},
                            {L"hide", Command::Verb::Hide},       {L"enable", Command::Verb::Enable},
                            {L"disable", Command::Verb::Disable}, {L"caption", Command::Verb::Caption},
                            {L"alpha", Command::Verb::Alpha},     {L"snapshot", Command::Verb::Snapshot},
                            {L"diff", Command::Verb::Diff},       {L"log", Command::Verb::Log},
                            {L"journal", Command::Verb::Journal}, {L"locate", Command::Verb::Locate},
                            {L"resolve", Command::Verb::Resolve}, {L"image", Command::Verb::Image},
                            {L"help", Command::Verb::Help},
                            {L"--help", Command::Verb::Help},     {L"/?", Command::Verb::Help}};

// A listed name, a list item or integer text. The window's message box sends 0 for any
// other text; here that would send a message nobody meant, so it is refused instead.
bool IsMessageText(const std::wstring& text) {
  return MessageItemNamed(text) || ParseIntegerText(MessageNumberText(text));
}

}  // namespace

std::optional<WindowHandle> HandleFromCliText(const std::wstring& text) {
  const std::optional<std::uint32_t> value = NumberFromText(text);
  if (!value) return std::nullopt;
  // Handles are 32-bit values that the system sign-extends to pointer width.
  return static_cast<WindowHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(*value)));
}

Parsed ParseCommandLine(const std::vector<std::wstring>& args) {
  Parsed parsed;
  auto fail = [&](std::wstring error) {
    parsed.command.reset();
    parsed.error = std::move(error);
    return parsed;
  };
  if (args.empty()) return fail(L"no command given (orvane-cli help lists them)");
  const auto verb =
      std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verbs& v) { return args[0] == v.name; });
  if (verb == std::end(kVerbs)) return fail(L"unknown command '" + args[0] + L"' (orvane-cli help lists them)");
  Command command;
  command.verb = verb->verb;

  // Options anywhere after the command; the rest are its operands, in order.
  std::vector<std::wstring> operands;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    auto value = [&]() -> std::optional<std::wstring> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == L"--json") {
      command.json = true;
    } else if (a == L"--with-orvane") {
      command.withOrvane = true;
    } else if (a == L"--depth") {
      const auto text = value();
      const auto n = text ? NumberFromText(*text) : std::nullopt;
      if (!n || *n > 100000) return fail(L"--depth needs a number of levels");
      command.depth = static_cast<int>(*n);
    } else if (a == L"--find") {
      const auto text = value();
      if (!text) return fail(L"--find needs a query");
      command.find = *text;
    } else if (a == L"--timeout") {
      const auto text = value();
      const auto n = text ? NumberFromText(*text) : std::nullopt;
      if (!n || *n == 0 || *n > 600000) return fail(L"--timeout needs milliseconds, 1 to 600000");
      command.timeoutMs = static_cast<std::uint32_t>(*n);
    } else if (a == L"--children" || a == L"--thread") {
      const msglog::Scope scope = a == L"--children" ? msglog::Scope::WithChildren : msglog::Scope::Thread;
      if (command.scope != msglog::Scope::Window && command.scope != scope) {
        return fail(L"--children and --thread cannot be given together");
      }
      command.scope = scope;
    } else if (a == L"--seconds") {
      const auto text = value();
      const auto n = text ? NumberFromText(*text) : std::nullopt;
      if (!n || *n == 0 || *n > 86400) return fail(L"--seconds needs a number of seconds, 1 to 86400");
      command.seconds = *n;
    } else if (a.size() > 2 && a.rfind(L"--", 0) == 0) {
      return fail(L"unknown option '" + a + L"'");
    } else {
      operands.push_back(a);
    }
  }

  auto need = [&](std::size_t min, std::size_t max) { return operands.size() >= min && operands.size() <= max; };
  auto handle = [&](const std::wstring& text) -> bool {
    const auto h = HandleFromCliText(text);
    if (!h || *h == 0) return false;
    command.window = *h;
    return true;
  };
  using V = Command::Verb;
  switch (command.verb) {
    case V::Help:
    case V::List:
    case V::Journal:
      if (!need(0, 0)) return fail(L"'" + args[0] + L"' takes no operands");
      break;
    case V::Props:
    case V::Locate:
    case V::Show:
    case V::Hide:
    case V::Enable:
    case V::Disable:
      if (!need(1, 1)) return fail(L"'" + args[0] + L"' needs one HANDLE");
      if (!handle(operands[0])) return fail(L"'" + operands[0] + L"' is not a window handle");
      break;
    case V::Send:
      if (!need(2, 4)) return fail(L"'send' needs HANDLE MESSAGE [WPARAM] [LPARAM]");
      if (!handle(operands[0])) return fail(L"'" + operands[0] + L"' is not a window handle");
      if (!IsMessageText(operands[1])) {
        return fail(L"'" + operands[1] + L"' is no message: a name from the list (WM_CLOSE), an item (WM_USER=$0400) " +
                    L"or a number");
      }
      command.message = operands[1];
      if (operands.size() > 2) command.wParam = operands[2];
      if (operands.size() > 3) command.lParam = operands[3];
      break;
    case V::Caption:
      if (!need(2, 2)) return fail(L"'caption' needs TEXT HANDLE");
      command.text = operands[0];
      if (!handle(operands[1])) return fail(L"'" + operands[1] + L"' is not a window handle");
      break;
    case V::Alpha: {
      if (!need(2, 2)) return fail(L"'alpha' needs N HANDLE");
      const auto n = NumberFromText(operands[0]);
      if (!n || *n > 255) return fail(L"'" + operands[0] + L"' is no alpha: 0 to 255");
      command.alpha = static_cast<int>(*n);
      if (!handle(operands[1])) return fail(L"'" + operands[1] + L"' is not a window handle");
      break;
    }
    case V::Snapshot:
      if (!need(1, 1)) return fail(L"'snapshot' needs FILE");
      command.file = operands[0];
      break;
    case V::Diff:
      if (!need(2, 2)) return fail(L"'diff' needs two snapshot files");
      command.file = operands[0];
      command.secondFile = operands[1];
      break;
    case V::Log:
      if (!need(1, 1)) return fail(L"'log' needs one HANDLE");
      if (!handle(operands[0])) return fail(L"'" + operands[0] + L"' is not a window handle");
      break;
    case V::Resolve: {
      if (!need(1, 1)) return fail(L"'resolve' needs one LOCATOR (in quotes when it holds spaces)");
      const ParsedLocator locator = ParseLocator(operands[0]);
      if (!locator.locator) return fail(L"the locator cannot be read: " + locator.error);
      command.text = operands[0];
      break;
    }
    case V::Image:
      if (!need(2, 2)) return fail(L"'image' needs HANDLE FILE.png");
      if (!handle(operands[0])) return fail(L"'" + operands[0] + L"' is not a window handle");
      command.file = operands[1];
      break;
  }
  if (command.json && command.verb != V::List && command.verb != V::Props && command.verb != V::Log &&
      command.verb != V::Journal) {
    return fail(L"--json is for 'list', 'props', 'log' and 'journal'");
  }
  if (command.scope != msglog::Scope::Window && command.verb != V::Log) {
    return fail(L"--children and --thread are for 'log'");
  }
  if (command.withOrvane && command.verb != V::Journal && command.verb != V::Log) {
    return fail(L"--with-orvane is for 'journal' and 'log'");
  }
  if (command.seconds != 0 && command.verb != V::Log && command.verb != V::Journal) {
    return fail(L"--seconds is for 'log' and 'journal'");
  }
  parsed.command = std::move(command);
  return parsed;
}

bool WriteAll(std::size_t size, const WriteSome& write) {
  std::size_t done = 0;
  while (done < size) {
    const std::optional<std::size_t> written = write(done, size - done);
    if (!written || *written == 0 || *written > size - done) return false;
    done += *written;
  }
  return true;
}

}  // namespace orvane::cli
