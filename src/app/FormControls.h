#pragma once
// Makes the Win32 window of one form-table row: the window class and styles of its kind
// and settings. The main window then lays it out from the same row.
#include <windows.h>

#include "app/FormLayout.h"

namespace orvane {

// The row's control, with the row's id; `createParam` reaches a window class of our own.
// Raises an AppError naming the control when it cannot be made.
HWND CreateFormControl(const ControlRow& row, HWND parent, HINSTANCE instance, void* createParam);

// The label to the left of a labelled edit.
HWND CreateEditLabel(const ControlRow& row, HWND parent, HINSTANCE instance);

// The size of a text in a font.
Size MeasureText(HWND window, HFONT font, const wchar_t* text);

}  // namespace orvane
