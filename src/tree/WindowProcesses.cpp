#include "tree/WindowProcesses.h"

namespace orvane {

std::wstring ProcessLabel(std::uint32_t processId, const ProcessName& name) {
  std::wstring label = name.image.empty() ? std::wstring(L"?") : name.image;
  label += L" (" + std::to_wstring(processId);
  if (name.bits != 0) label += L", " + std::to_wstring(name.bits) + L"-bit";
  return label + L")";
}

}  // namespace orvane
