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

namespace {

// Writes all of `bytes` into the file at `path`, made or emptied, pushed to its disk.
DWORD WriteInPlace(const std::wstring& path, std::string_view bytes, DWORD creation) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  // A full or failing device may refuse the data at any write, or only when it is pushed
  // to the disk or the file is closed.
  const bool ok = WriteAllBytes(file, bytes) && FlushFileBuffers(file);
  const DWORD failure = ok ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && ok) return GetLastError();
  return failure;
}

// Whether `path` names something other than a file on a disk (a device, a pipe), which
// is written where it is: there is nothing to keep, and nothing may be put in its place.
bool NamesADevice(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool device = GetFileType(handle) != FILE_TYPE_DISK;
  CloseHandle(handle);
  return device;
}

}  // namespace

DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  if (NamesADevice(path)) return WriteInPlace(path, bytes, OPEN_EXISTING);
  // Written beside the file and put in its place only once all of it is on the disk: a
  // write that fails (a full disk) leaves the old file as it was.
  static LONG counter = 0;
  const std::wstring partial = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(InterlockedIncrement(&counter)) + L".partial";
  DWORD failure = WriteInPlace(partial, bytes, CREATE_NEW);
  if (failure == ERROR_SUCCESS &&
      !MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = GetLastError();
  }
  if (failure != ERROR_SUCCESS) DeleteFileW(partial.c_str());
  return failure;
}

}  // namespace orvane
