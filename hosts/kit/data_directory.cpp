#include "hosts/kit/data_directory.h"

#include <filesystem>
#include <system_error>

namespace glk {

std::string data_directory_for(const std::string& executable_directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path installed = fs::path(executable_directory) / ".." / "share" / "glimmerletterkite";
  if (fs::is_directory(installed, error)) return installed.lexically_normal().string();
  return executable_directory;
}

std::string program_data_directory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return {};
  return data_directory_for(exe.parent_path().string());
}

}  // namespace glk
