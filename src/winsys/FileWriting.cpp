#include "winsys/FileWriting.h"

#include <algorithm>

namespace orvane {

bool WriteAllBytes(HANDLE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  // A full or failing device may refuse the data at any write, or only when it is pushed
  // to the disk or the file is closed.
  const bool ok = WriteAllBytes(file, bytes) && FlushFileBuffers(file);
  const DWORD failure = ok ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && ok) return GetLastError();
  return failure;
}

}  // namespace orvane
