#include "commands/StyleSwitch.h"

#include <optional>

#include "model/PropertyRows.h"

namespace orvane {

VerbResult SwitchStyleBit(WindowSystem& windows, WindowFacts& facts, WindowHandle target, StyleKind kind,
                          const StyleBit& bit, bool on) {
  switch (CallFor(kind, bit)) {
    case StyleCall::Show: return Execute(windows, on ? Verb::Show : Verb::Hide, target);
    case StyleCall::Enable: return Execute(windows, on ? Verb::Disable : Verb::Enable, target);  // WS_DISABLED
    case StyleCall::Topmost: return Execute(windows, on ? Verb::MakeTopmost : Verb::EndTopmost, target);
    case StyleCall::WriteStyle: break;
  }
  const std::optional<std::uint32_t> style = facts.Style(target, kind);
  if (!style) return VerbResult::Gone;
  return Execute(windows, Verb::SetStyle, target, StyleArgs(kind, WithBit(*style, bit, on)));
}

}  // namespace orvane
