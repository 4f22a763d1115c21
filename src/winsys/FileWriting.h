#pragma once
// Writing bytes to files, the one way the program and the command line do it: every
// byte checked, however the system splits the writing.
#include <windows.h>

#include <string>
#include <string_view>

namespace orvane {

// All of `bytes` to a file or pipe; false when some did not go (GetLastError() says why).
bool WriteAllBytes(HANDLE file, std::string_view bytes);

// Creates or replaces the file at `path` with `bytes`, pushed to its disk. ERROR_SUCCESS
// when all of it was written, else the system's error code of the first failure; then the
// file is as it was before (a device, such as NUL, is written in place).
DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes);

}  // namespace orvane
