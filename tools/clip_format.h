// The containers a video clip of the replay tool comes in, told by the file's extension.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

namespace glk {

// .mkv: lossless FFV1 and 16-bit PCM; .mp4: H.264 and AAC; .webm: VP9 and Opus.
enum class ClipContainer { mkv, mp4, webm };

inline bool has_extension(std::string_view file, std::string_view extension) {
  if (file.size() <= extension.size()) return false;
  const std::string_view end = file.substr(file.size() - extension.size());
  return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

inline std::optional<ClipContainer> clip_container(std::string_view file) {
  if (has_extension(file, ".mkv")) return ClipContainer::mkv;
  if (has_extension(file, ".mp4")) return ClipContainer::mp4;
  if (has_extension(file, ".webm")) return ClipContainer::webm;
  return std::nullopt;
}

}  // namespace glk
