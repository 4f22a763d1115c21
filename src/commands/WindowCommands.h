#pragma once
// The selection inspector, the window state commands and the caption pins: what the
// main window's handlers do, written against the window system and the controls as
// interfaces, so that the order of calls can be checked on a fake desktop.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "controls/Controls.h"
#include "commands/CommandTarget.h"
#include "commands/LayeredRule.h"
#include "commands/PinTable.h"
#include "commands/TimerControl.h"
#include "winsys/WindowSystem.h"

namespace orvane {

// The main window's controls that the inspector reads and sets. WVis and WEn raise
// their click handlers (WVisClick, WEnClick) when set from code and the state changes;
// AlphaTrack raises AlphaTrackChange likewise.
struct CommandControlSet {
  CheckControl& wVis;
  CheckControl& wEn;
  EnableControl& timerB;
  EnableControl& timerE;
  TextControl& cap;
  PositionControl& alphaTrack;
  TimerControl& tim;
};

// A pinned window that did not take its caption in time is left alone this long before
// the next try, so that it does not stall every tick.
inline constexpr std::uint32_t kPinAnswerTimeoutMs = 100;
inline constexpr std::uint32_t kPinRetryDelayMs = 1000;

inline constexpr wchar_t kCarriageReturn = 13;

class WindowCommands {
 public:
  WindowCommands(WindowSystem& windows, CommandTarget& target, CommandControlSet controls);

  // The inspector: brings the controls into line with the selected window.
  void LstClick();
  // The inspector again after the selected window changed on the desktop (the tree
  // updated in place): a caption the user has typed since the inspector filled the edit
  // is kept.
  void Reinspect();
  // The selected window has gone and nothing is selected: the controls show no window.
  void ClearInspector();
  // The inspector after the selected window's state was changed elsewhere (the Properties
  // window): the boxes show the state without acting on the window again.
  void ReflectState();

  // Window state commands. A window whose program does not answer in time raises
  // AppError(kNotAnsweredMessage); inside the inspector the error is raised once the
  // inspector has finished, and inside the caption command's rebuild once that command
  // has finished, so that one click gives one report.
  void WVisClick();
  void WEnClick();
  void ChangeClick();
  void CapKeyPress(wchar_t key);
  void AlphaTrackChange();

  // Caption pins.
  void TimerBClick();
  void TimerEClick();
  void TimTimer();

  const PinTable& Pins() const { return pins_; }

  // True only while the inspector sets the alpha bar; the alpha command does nothing then.
  bool AlphaSyncing = false;
  // Set when a pin is made; the next tick clears it and rebuilds the tree once.
  bool PinJustStarted = false;

 private:
  // Raises the not-answered error, or keeps it for the end of the running inspector.
  void ReportNotAnswered();
  void RemovePinOf(const std::wstring& handleText);
  void UpdateTimer();

  WindowSystem& windows_;
  CommandTarget& target_;
  Selection& selection_;
  CommandControlSet controls_;
  PinTable pins_;
  // Pinned windows that did not answer: the tick count at which to try again.
  std::map<std::wstring, std::uint32_t> pinRetryAt_;
  int inspectorDepth_ = 0;
  bool reflecting_ = false;  // the boxes' commands do nothing while ReflectState runs
  bool notAnsweredInInspector_ = false;
  // What the inspector last put into the caption edit, and whether this run keeps what
  // the user typed over it.
  std::wstring filledCaption_;
  bool keepTypedCaption_ = false;
  // The window the alpha command last found not answering: one drag or key on the bar
  // raises several changes, and the user is told once, until the window answers again.
  WindowHandle alphaNotAnswered_ = 0;
  // While the caption command's rebuild runs the inspector: one click, one report.
  int changeDepth_ = 0;
  bool notAnsweredInChange_ = false;
};

}  // namespace orvane
