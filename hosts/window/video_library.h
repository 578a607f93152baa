// The video module (tools/video_module.h), loaded when the window's first video starts and
// kept until the program ends: FFmpeg's libraries come with it, so a program that records
// no video never loads them.
//
// The module is looked for only where the program is: in `../GLK_VIDEO_MODULE_DIR/` of the
// executable's directory when the program is installed (its data in
// `../share/glimmerletterkite`, see data_directory.h), GLK_VIDEO_MODULE_DIR being the
// build's (lib/x86_64-linux-gnu/glimmerletterkite on Debian), else beside the executable,
// as in the build tree. Neither the current directory nor any search path is looked at.
#pragma once

#include <string>

#include "hosts/kit/messages.h"
#include "tools/video_module.h"

namespace glk {

struct VideoFunctions {
  decltype(&glk_video_open) open = nullptr;
  decltype(&glk_video_frame) frame = nullptr;
  decltype(&glk_video_sound) sound = nullptr;
  decltype(&glk_video_finish) finish = nullptr;
  decltype(&glk_video_failure) failure = nullptr;
  decltype(&glk_video_close) close = nullptr;
};

// Where the module of an executable in `executable_directory` is.
std::string video_module_path_for(const std::string& executable_directory);

// Loads the module at `path`: its functions, or null with `error` saying in `language`
// what is wrong ("video recording is not available: ..." with the file and the reason).
const VideoFunctions* load_video_module(const std::string& path, Language language,
                                        std::string& error);

// The program's own module, from the executable's place.
const VideoFunctions* program_video_module(Language language, std::string& error);

}  // namespace glk
