#pragma once
// orvane-cli.exe run as a script runs it (path from ORVANE_CLI), its output redirected.
#include <windows.h>

#include <string>

namespace orvane::testing {

struct CliRun {
  DWORD exitCode = 0xFFFFFFFF;
  std::string out, err;
};

// Runs orvane-cli with the arguments (one command-line text), standard output and error
// redirected to files, and waits for it (30 s at most). With `stdOut`, an inheritable
// handle the caller owns, standard output goes there instead.
CliRun Cli(const std::wstring& arguments, HANDLE stdOut = nullptr);

}  // namespace orvane::testing
