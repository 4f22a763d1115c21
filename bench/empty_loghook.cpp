// The floor of the message log's cost inside the logged program: a hook library with the
// same three procedures as the message log's, set on the thread the same way, each doing
// nothing but pass the message on. Built only with the benchmarks.
#include <windows.h>

extern "C" {

__declspec(dllexport) LRESULT CALLBACK OrvaneLogCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK OrvaneLogCallWndRetProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK OrvaneLogGetMsgProc(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"
