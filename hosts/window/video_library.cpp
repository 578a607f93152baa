/*
 * Finds the video module, loads it and hands out a table of its functions. The path is derived
 * from the running executable, the file is checked and opened, and its interface version is
 * compared before any other function is looked up. A table that passes is stored under its path
 * and stays owned by that store, so callers keep a plain pointer and never free it. Failures are
 * not stored: each gives null and a message, and the next call tries again.
 */
#include "hosts/window/video_library.h"

#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace glk {
namespace {

constexpr const char* kModuleName = "glimmerletterkite-video.so";

// F is deduced from the pointer passed in, so the symbol is cast to whatever signature
// tools/video_module.h declares. dlsym knows nothing of types; the version number is what vouches
// for the match.
template <typename F>
bool find(void* handle, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

std::string video_module_path_for(const std::string& executable_directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dir(executable_directory);
  // An error while looking counts as not installed. With /usr/bin and an existing
  // /usr/share/glimmerletterkite, a module directory of lib/glk gives /usr/bin/../lib/glk, which
  // normalizing turns into /usr/lib/glk.
  if (fs::is_directory(dir / ".." / "share" / "glimmerletterkite", error)) {
    return (dir / ".." / GLK_VIDEO_MODULE_DIR / kModuleName).lexically_normal().string();
  }
  return (dir / kModuleName).string();
}

const VideoFunctions* load_video_module(const std::string& path, Language language,
                                        std::string& error) {
  // A module loaded once is kept, and given again.
  static std::map<std::string, std::unique_ptr<VideoFunctions>> loaded;
  const Messages& say = messages(language);
  if (const auto it = loaded.find(path); it != loaded.end() && it->second) return it->second.get();
  std::error_code exists_error;
  // A relative path would have dlopen search for it.
  if (path.empty() || path.front() != '/') {
    error = fill(say.video_cannot_load, path, system_reason(EINVAL, language));
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(path, exists_error)) {
    // The file system's own error comes first if there is one; a directory gets EISDIR, and
    // whatever else is not a regular file is reported as not found.
    const int why = exists_error                                        ? exists_error.value()
                    : std::filesystem::is_directory(path, exists_error) ? EISDIR
                                                                        : ENOENT;
    error = fill(say.video_cannot_load, path, system_reason(why, language));
    return nullptr;
  }
  // RTLD_NOW resolves the functions the module needs at once, so a missing one fails here and not
  // in the middle of a recording. RTLD_LOCAL keeps its symbols out of later lookups by other
  // libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = fill(say.video_cannot_load, path, why != nullptr ? why : "?");
    return nullptr;
  }
  auto functions = std::make_unique<VideoFunctions>();
  decltype(&glk_video_abi) abi = nullptr;
  // The version has to stay first in the chain: && stops at a mismatch, before anything else of
  // the module is used.
  const bool whole = find(handle, "glk_video_abi", abi) && abi() == GLK_VIDEO_ABI &&
                     find(handle, "glk_video_open", functions->open) &&
                     find(handle, "glk_video_frame", functions->frame) &&
                     find(handle, "glk_video_sound", functions->sound) &&
                     find(handle, "glk_video_finish", functions->finish) &&
                     find(handle, "glk_video_failure", functions->failure) &&
                     find(handle, "glk_video_close", functions->close);
  if (!whole) {
    dlclose(handle);
    error = fill(say.video_cannot_load, path, say.video_module_mismatch);
    return nullptr;
  }
  // Kept loaded: its threads and FFmpeg's may outlast a clip.
  return (loaded[path] = std::move(functions)).get();
}

const VideoFunctions* program_video_module(Language language, std::string& error) {
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed || exe.empty()) {
    error = fill(messages(language).video_cannot_load, kModuleName,
                 system_reason(failed ? failed.value() : ENOENT, language));
    return nullptr;
  }
  return load_video_module(video_module_path_for(exe.parent_path().string()), language, error);
}

}  // namespace glk
