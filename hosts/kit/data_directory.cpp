/*
 * Both platform variants find the running executable's folder and hand it to `data_directory_for`,
 * which chooses between the installed share folder and that folder itself. A path that cannot be
 * found or spelled comes back as an empty string.
 */
#include "hosts/kit/data_directory.h"

#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace glk {

std::string data_directory_for(const std::string& executable_directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path installed = fs::path(executable_directory) / ".." / "share" / "glimmerletterkite";
  // With `error` passed, a folder that is missing or cannot be examined counts as not installed
  // instead of throwing. Normalising works on the text alone: /opt/bin/../share becomes
  // /opt/share.
  if (fs::is_directory(installed, error)) return installed.lexically_normal().string();
  return executable_directory;
}

#ifdef _WIN32
// The executable's path from Windows, in the ANSI code page of the C library's narrow file
// functions; empty when that code page cannot spell it.
std::string program_data_directory() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return {};
    // A result that fills the buffer means the path was cut short, so the buffer doubles and the
    // call is repeated.
    if (got < path.size()) break;
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::wstring exe_dir = std::filesystem::path(path.data()).parent_path().wstring();
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, exe_dir.c_str(), -1, nullptr,
                                       0, nullptr, nullptr);
  // The size includes the terminating null, so 1 means an empty folder and 0 a failure.
  if (size <= 1) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  BOOL lossy = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, exe_dir.c_str(), -1, narrow.data(), size,
                      nullptr, &lossy);
  if (lossy) return {};
  narrow.resize(static_cast<std::size_t>(size) - 1);
  return data_directory_for(narrow);
}
#else
std::string program_data_directory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return {};
  return data_directory_for(exe.parent_path().string());
}
#endif

}  // namespace glk
