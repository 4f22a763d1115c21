#include "commands/WindowVerbs.h"

#include <algorithm>

#include "commands/LayeredRule.h"

namespace orvane {

VerbResult Execute(WindowSystem& windows, Verb verb, WindowHandle target, const VerbArgs& args) {
  // Checked before the window: a system without the function has nothing to ask it.
  if (verb == Verb::SetAlpha && !windows.CanSetLayeredAlpha()) return VerbResult::Unsupported;
  if (target == 0 || !windows.IsWindow(target)) return VerbResult::Gone;
  CallResult result = CallResult::Done;
  switch (verb) {
    case Verb::Show: result = windows.ShowWindow(target, true); break;
    case Verb::Hide: result = windows.ShowWindow(target, false); break;
    case Verb::Enable: result = windows.EnableWindow(target, true); break;
    case Verb::Disable: result = windows.EnableWindow(target, false); break;
    case Verb::SetCaption: result = windows.SetWindowText(target, args.caption, args.timeoutMs); break;
    case Verb::SetAlpha: {
      const int alpha = std::clamp(args.alpha, 0, 255);
      result = windows.SetExStyle(target, ExStyleForAlpha(windows.GetExStyle(target), alpha));
      // The alpha needs the style first; asking again would only wait again.
      if (result == CallResult::Done) result = windows.SetLayeredAlpha(target, static_cast<std::uint8_t>(alpha));
      break;
    }
    case Verb::MakeTopmost: result = windows.SetZOrder(target, ZOrder::Topmost); break;
    case Verb::EndTopmost: result = windows.SetZOrder(target, ZOrder::NotTopmost); break;
    case Verb::SetStyle: result = windows.SetStyle(target, args.styleKind, args.style); break;
  }
  return result == CallResult::Done ? VerbResult::Done : VerbResult::NotAnswered;
}


}  // namespace orvane
