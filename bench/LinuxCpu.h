#pragma once
// CPU time of the Linux processes of this Wine prefix (the wineserver, every Wine process),
// read from Linux's /proc through Wine's Z: drive: a benchmark under Wine sees what the
// Unix side spends, the wineserver included, which no Windows call reports.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvane::bench {

inline std::string ReadLinuxFile(const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, n);
  std::fclose(file);
  return text;
}

// The /proc folders of this prefix's processes (WINEPREFIX in their environment) whose
// name starts with `namePrefix`.
inline std::vector<std::wstring> PrefixProcesses(const std::string& namePrefix) {
  std::vector<std::wstring> found;
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", buffer, MAX_PATH * 2);
  if (length == 0 || length >= MAX_PATH * 2) return found;
  const std::wstring prefix(buffer, length);
  const std::string wanted = "WINEPREFIX=" + std::string(prefix.begin(), prefix.end());
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &data);
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    const std::wstring pid = data.cFileName;
    if (pid.empty() || pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::wstring dir = L"Z:\\proc\\" + pid + L"\\";
    if (ReadLinuxFile(dir + L"comm").rfind(namePrefix, 0) != 0) continue;
    std::string environment = ReadLinuxFile(dir + L"environ");
    std::replace(environment.begin(), environment.end(), '\0', '\n');
    if (("\n" + environment + "\n").find("\n" + wanted + "\n") != std::string::npos) found.push_back(dir);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

// User and system time of the processes, in seconds (clock ticks of 1/100 s).
inline double CpuSeconds(const std::vector<std::wstring>& dirs) {
  double total = 0;
  for (const std::wstring& dir : dirs) {
    const std::string stat = ReadLinuxFile(dir + L"stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: state is field 3, utime 14, stime 15.
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < stat.size()) {
      const std::size_t end = stat.find(' ', at);
      fields.push_back(stat.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (fields.size() > 12)
      total += (std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr)) / 100.0;
  }
  return total;
}

}  // namespace orvane::bench
