#pragma once
// A style bit switched in the Properties window, as a verb. No <windows.h>.
#include "commands/WindowVerbs.h"
#include "model/StyleBits.h"
#include "facts/WindowFacts.h"

namespace orvane {

// Switches the bit of the window's style word: the visible and enabled bits as the state
// commands do, topmost through the z-order, any other bit by writing the word read from
// `facts` with the bit changed.
VerbResult SwitchStyleBit(WindowSystem& windows, WindowFacts& facts, WindowHandle target, StyleKind kind,
                          const StyleBit& bit, bool on);

}  // namespace orvane
