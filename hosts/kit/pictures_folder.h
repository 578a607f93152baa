// Where screenshots and recordings go: the user's pictures folder, as the desktop names it
// (on Linux XDG_PICTURES_DIR in user-dirs.dirs or the environment, as xdg-user-dir reads
// it, else ~/Pictures; on Windows the known folder "Pictures"), with a folder
// "Glimmerletterkite" beneath it.
#pragma once

#include <ctime>
#include <string>

namespace glk {

// The user's pictures folder, from the environment given (HOME, XDG_CONFIG_HOME,
// XDG_PICTURES_DIR), as xdg-user-dir finds it: user-dirs.dirs where it names the folder,
// else XDG_PICTURES_DIR from the environment, else ~/Pictures. Empty when there is no
// home to put it in.
std::string pictures_folder(const char* home, const char* config_home, const char* pictures_dir);
// The same with XDG_PICTURES_DIR taken from this process's environment.
std::string pictures_folder(const char* home, const char* config_home);

// This user's pictures folder: on Linux pictures_folder() of HOME and XDG_CONFIG_HOME, on
// Windows the known folder; empty when there is none.
std::string user_pictures_folder();

// A new file name in `folder` for a capture taken at `when` (local time), such as
// "glimmerletterkite-2026-12-22-19-45-03.png"; a name already taken gets "-2", "-3" ...
std::string capture_file_name(const std::string& folder, std::time_t when,
                              const std::string& extension);

// Makes `folder`/Glimmerletterkite (and the folders above it) when missing and gives its
// path; empty when it cannot be made.
std::string capture_folder(const std::string& pictures);

}  // namespace glk
