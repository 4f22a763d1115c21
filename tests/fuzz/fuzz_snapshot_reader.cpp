// libFuzzer harness for the snapshot reader: any bytes either read as a snapshot or fail
// with SnapshotError; a crash, a hang, another exception or a sanitizer report is a fault.
// What reads back is written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/DesktopDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const orvane::DesktopDocument document = orvane::FromJson(text);
    const std::string again = orvane::ToJson(document);
    if (orvane::ToJson(orvane::FromJson(again)) != again) __builtin_trap();
  } catch (const orvane::SnapshotError&) {
  }
  return 0;
}
