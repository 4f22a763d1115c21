// The desktop journal under a burst: orvane-cli's `journal --json` (registered with the
// real hook application, as Orvane's journal window is) while another program makes N
// hidden top-level windows one after another and destroys them all, both posted at once.
// Counts, per round, the burst's windows the journal listed as created and destroyed, and
// how many of those lines carry the window's class; and how long the program took for its
// burst. Prints a Markdown table between REPORT-BEGIN and REPORT-END; it reports and never
// fails on a figure.
//   orvane_bench_journal.exe [N [ROUNDS]]    defaults: 1000 3
// Runs as any name; orvane-cli.exe and vorlhokapp.exe must lie beside it.
#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "BenchCommon.h"
#include "TargetProcess.h"
#include "TargetScene.h"
#include "TestSupport.h"
#include "model/DesktopDocument.h"

using namespace orvane;
using namespace orvane::testing;

namespace {

std::wstring Beside(const wchar_t* file) {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + file;
}

std::string ReadFrom(const std::wstring& path, std::size_t offset) {
  std::string bytes;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return offset < bytes.size() ? bytes.substr(offset) : std::string();
}

std::size_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<std::size_t>(data.nFileSizeLow);
}

struct Round {
  double burstMs = 0;
  std::size_t created = 0, createdWithClass = 0, destroyed = 0, destroyedWithClass = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const long burst = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 1000;
  const int rounds = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 3;
  try {
    TargetProcess target;
    // The floor: the same burst with nobody registered, so no hook application reports it.
    const auto timeBurst = [&] {
      const double start = bench::NowMs();
      PostMessageW(target.Frame(), kBurstCreateMessage, static_cast<WPARAM>(burst), 0);
      PostMessageW(target.Frame(), kBurstDestroyMessage, 0, 0);
      // One request a look: the windows of the class, listed by the server.
      bool seen = false;
      for (;;) {
        const bool any = FindWindowExW(nullptr, nullptr, kBurstClass, nullptr) != nullptr;
        seen = seen || any;
        if (seen && !any) break;
        if (bench::NowMs() - start > 60000) break;
        Sleep(2);
      }
      return bench::NowMs() - start;
    };
    const double alone = timeBurst();
    std::fprintf(stderr, "progress: the burst alone took %.0f ms\n", alone);
    wchar_t dir[MAX_PATH], outPath[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"jb", 0, outPath);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const UniqueHandle out(CreateFileW(outPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.Get();
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" + Beside(L"orvane-cli.exe") + L"\" journal --json --seconds 3600";
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
      std::fprintf(stderr, "orvane_bench_journal: cannot start orvane-cli.exe\n");
      return 1;
    }
    const UniqueHandle cli(pi.hProcess);
    CloseHandle(pi.hThread);
    struct EndCli {
      HANDLE process;
      ~EndCli() {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
      }
    } endCli{cli.Get()};
    // Its watcher window exists before it registers, which it does at once.
    for (int i = 0; i < 500 && TopLevelWindowOf(pi.dwProcessId, L"TPUtilWindow") == nullptr; ++i)
      Sleep(20);
    Sleep(3000);

    std::vector<Round> results;
    for (int r = 0; r < rounds; ++r) {
      const std::size_t offset = SizeOf(outPath);
      Round round;
      round.burstMs = timeBurst();
      // Until the journal has been quiet for 3 s (the hook application reports destroyed
      // top-level windows at its next look under Wine).
      std::size_t size = SizeOf(outPath);
      double quietSince = bench::NowMs();
      while (bench::NowMs() - quietSince < 3000) {
        Sleep(200);
        const std::size_t now = SizeOf(outPath);
        if (now != size) {
          size = now;
          quietSince = bench::NowMs();
        }
      }
      std::set<std::uint32_t> created, destroyed;
      const std::string text = ReadFrom(outPath, offset);
      const std::string burstClass = ToUtf8(kBurstClass);
      std::size_t at = 0;
      while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const auto entry = nlohmann::json::parse(text.substr(at, end - at), nullptr, false);
        at = end + 1;
        if (entry.is_discarded()) continue;
        const std::string event = entry.value("event", "");
        const auto window = entry.value("window", 0u);
        const bool hasClass = entry.value("class", "") == burstClass;
        // Every window made meanwhile is the burst's: nothing else runs.
        if (event == "created" && created.insert(window).second) {
          ++round.created;
          if (hasClass) ++round.createdWithClass;
        }
        if (event == "destroyed" && destroyed.insert(window).second) {
          ++round.destroyed;
          if (hasClass) ++round.destroyedWithClass;
        }
      }
      results.push_back(round);
      std::fprintf(stderr, "progress: round %d: %zu created (%zu with class), %zu destroyed, burst %.0f ms\n", r + 1,
                   round.created, round.createdWithClass, round.destroyed, round.burstMs);
    }

    std::printf("REPORT-BEGIN\n");
    std::printf(
        "| round | windows made and destroyed | burst took ms | listed created | with class | listed destroyed "
        "| with class |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t r = 0; r < results.size(); ++r) {
      const Round& x = results[r];
      std::printf("| %zu | %ld | %.0f | %zu / %ld | %zu | %zu / %ld | %zu |\n", r + 1, burst, x.burstMs, x.created,
                  burst, x.createdWithClass, x.destroyed, burst, x.destroyedWithClass);
    }
    std::printf("\nThe same burst with nobody registered (no hook application reporting it) took %.0f ms.\n", alone);
    std::printf("REPORT-END\n");
    std::fflush(stdout);
    DeleteFileW(outPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane_bench_journal: %s\n", e.what());
    return 1;
  }
  return 0;
}
