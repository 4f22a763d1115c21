#include "commands/WindowCommands.h"

#include <utility>

#include "common/AppError.h"
#include "model/WindowLabel.h"

namespace orvane {

WindowCommands::WindowCommands(WindowSystem& windows, CommandTarget& target, CommandControlSet controls)
    : windows_(windows), target_(target), selection_(target.selection()), controls_(controls) {}

void WindowCommands::ReportNotAnswered() {
  // Setting a check box inside the inspector runs its command; an error there would cut
  // the inspector short and leave the other controls showing the previous window.
  if (inspectorDepth_ > 0) {
    notAnsweredInInspector_ = true;
    return;
  }
  // The caption command's rebuild runs the inspector, whose boxes may find the same
  // window not answering: the command reports it once, when it ends.
  if (changeDepth_ > 0) {
    notAnsweredInChange_ = true;
    return;
  }
  throw AppError(kNotAnsweredMessage);
}

void WindowCommands::LstClick() {
  const Target window = target_.Find();
  if (!window) return;
  const WindowHandle h = window.window;

  bool notAnswered = false;
  {
    struct Depth {
      WindowCommands& commands;
      bool& notAnswered;
      ~Depth() {
        if (--commands.inspectorDepth_ == 0) {
          notAnswered = commands.notAnsweredInInspector_;
          commands.notAnsweredInInspector_ = false;
        }
      }
    } depth{*this, notAnswered};
    ++inspectorDepth_;

    // The order matters: each box may run its command on the window before the next
    // state is read.
    controls_.wVis.SetChecked(windows_.IsWindowVisible(h));
    controls_.wEn.SetChecked(windows_.IsWindowEnabled(h));

    const bool pinned = pins_.IndexOf(HandleText(h)) != -1;
    controls_.timerB.SetEnabled(!pinned);
    controls_.timerE.SetEnabled(pinned);

    const std::wstring caption = selection_.SelectedCaption();
    if (!keepTypedCaption_ || controls_.cap.Text() == filledCaption_) {
      controls_.cap.SetText(caption);
      filledCaption_ = caption;
    }

    if (windows_.CanReadLayeredAlpha()) {
      const std::uint32_t ex = windows_.GetExStyle(h);
      // The bar's change event runs the alpha command, which must not act on a value
      // that was only read; the flag is cleared however this ends.
      AlphaSyncing = true;
      struct ClearSyncing {
        bool& flag;
        ~ClearSyncing() { flag = false; }
      } clearSyncing{AlphaSyncing};
      if ((ex & kLayeredExStyle) != 0) {
        controls_.alphaTrack.SetPosition(windows_.LayeredAlpha(h).value_or(255));
      } else {
        controls_.alphaTrack.SetPosition(255);
      }
    }
  }
  if (notAnswered) ReportNotAnswered();
}

void WindowCommands::Reinspect() {
  keepTypedCaption_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{keepTypedCaption_};
  LstClick();
}

void WindowCommands::ClearInspector() {
  if (selection_.HasSelection()) return;
  // Each box's command finds no selection and does nothing.
  controls_.wVis.SetChecked(false);
  controls_.wEn.SetChecked(false);
  controls_.timerB.SetEnabled(false);
  controls_.timerE.SetEnabled(false);
  controls_.cap.SetText(L"");
  filledCaption_.clear();
  AlphaSyncing = true;
  struct ClearSyncing {
    bool& flag;
    ~ClearSyncing() { flag = false; }
  } clearSyncing{AlphaSyncing};
  controls_.alphaTrack.SetPosition(255);
}

void WindowCommands::ReflectState() {
  reflecting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{reflecting_};
  LstClick();
}

void WindowCommands::WVisClick() {
  if (reflecting_) return;
  if (target_.Act(controls_.wVis.Checked() ? Verb::Show : Verb::Hide) == VerbResult::NotAnswered) {
    ReportNotAnswered();
  }
}

void WindowCommands::WEnClick() {
  if (reflecting_) return;
  if (target_.Act(controls_.wEn.Checked() ? Verb::Enable : Verb::Disable) == VerbResult::NotAnswered) {
    ReportNotAnswered();
  }
}

void WindowCommands::ChangeClick() {
  const std::optional<VerbResult> result = target_.Act(Verb::SetCaption, CaptionArgs(controls_.cap.Text()));
  if (!result || *result == VerbResult::Gone) return;
  bool notAnsweredInRebuild = false;
  {
    struct Depth {
      WindowCommands& commands;
      bool& notAnswered;
      ~Depth() {
        if (--commands.changeDepth_ == 0) notAnswered = std::exchange(commands.notAnsweredInChange_, false);
      }
    } depth{*this, notAnsweredInRebuild};
    ++changeDepth_;
    // Also after a change: the labels show the captions as the windows now report them.
    selection_.Rebuild();
  }
  if (*result == VerbResult::NotAnswered || notAnsweredInRebuild) ReportNotAnswered();
}

void WindowCommands::CapKeyPress(wchar_t key) {
  if (key == kCarriageReturn) ChangeClick();
}

void WindowCommands::AlphaTrackChange() {
  if (AlphaSyncing || !selection_.HasSelection()) return;
  const WindowHandle h = selection_.SelectedHandle();
  const std::optional<VerbResult> result = target_.Act(Verb::SetAlpha, AlphaArgs(controls_.alphaTrack.Position()));
  if (result == VerbResult::Done) {
    alphaNotAnswered_ = 0;
  } else if (result == VerbResult::NotAnswered && std::exchange(alphaNotAnswered_, h) != h) {
    ReportNotAnswered();
  }
}

}  // namespace orvane
