#include "hosts/kit/pictures_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "hosts/kit/wall_clock.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace glk {

namespace {

// A folder as user-dirs.dirs or the environment names it: absolute, or starting with
// $HOME; anything else (empty, relative, quotes or escapes left in it) names none.
std::string folder_named(std::string path, const std::string& home_dir) {
  if (path.rfind("$HOME", 0) == 0) path = home_dir + path.substr(5);
  if (path.empty() || path[0] != '/' || path.find('"') != std::string::npos ||
      path.find('\\') != std::string::npos) {
    return {};
  }
  return path;
}

}  // namespace

std::string pictures_folder(const char* home, const char* config_home, const char* pictures_dir) {
  if (home == nullptr || *home != '/') return {};
  const std::string home_dir = home;
  const std::string config =
      config_home != nullptr && *config_home == '/' ? config_home : home_dir + "/.config";
  // xdg-user-dir reads user-dirs.dirs into the environment it has: a folder named there
  // wins over the environment's. Lines such as XDG_PICTURES_DIR="$HOME/Bilder": a path in
  // quotes, absolute or starting with $HOME.
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string path =
        folder_named(line.substr(key.size(), line.size() - key.size() - 1), home_dir);
    if (!path.empty()) return path;
  }
  if (pictures_dir != nullptr) {
    std::string path = folder_named(pictures_dir, home_dir);
    if (!path.empty()) return path;
  }
  return home_dir + "/Pictures";
}

std::string pictures_folder(const char* home, const char* config_home) {
  return pictures_folder(home, config_home, std::getenv("XDG_PICTURES_DIR"));
}

#ifdef _WIN32
// The narrow strings of the C library's file functions are in the ANSI code page (UTF-8
// where the program's manifest asks for it and Windows honours that).
std::string user_pictures_folder() {
  PWSTR wide = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK) {
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
    BOOL lossy = FALSE;
    if (size > 1) {
      folder.resize(static_cast<std::size_t>(size));
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, folder.data(), size, nullptr,
                          &lossy);
      folder.resize(static_cast<std::size_t>(size) - 1);
    }
    // A name the code page cannot spell would name another folder, or none.
    if (lossy) folder.clear();
  }
  CoTaskMemFree(wide);
  return folder;
}
#else
std::string user_pictures_folder() {
  return pictures_folder(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
}
#endif

std::string capture_file_name(const std::string& folder, std::time_t when,
                              const std::string& extension) {
  const std::tm local = local_time(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
  const std::string base = folder + "/glimmerletterkite-" + stamp;
  std::string name = base + extension;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(name, error) && n < 1000; ++n) {
    name = base + "-" + std::to_string(n) + extension;
  }
  return name;
}

std::string capture_folder(const std::string& pictures) {
  if (pictures.empty()) return {};
  const std::string folder = pictures + "/Glimmerletterkite";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

}  // namespace glk
