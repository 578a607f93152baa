/*
 * Writes a WAV header and then the samples, low byte first whatever the machine's own byte order.
 * The constructor opens the file and writes the header, write counts left_ down, and finish
 * commits only when it has reached 0. The first error sticks in error_, and from then on write and
 * finish give false.
 */
#include "hosts/kit/wav_write.h"

#include <array>
#include <cerrno>
#include <vector>

namespace glk {
namespace {

void put16(unsigned char*& p, std::uint32_t v) {
  *p++ = static_cast<unsigned char>(v);
  *p++ = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char*& p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p, v >> 16);
}
// The array of 5 is four letters and the closing zero, which is not written.
void put_tag(unsigned char*& p, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>(tag[i]);
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int sample_rate, std::uint64_t samples)
    : left_(samples) {
  // The limit keeps 36 + data_bytes within 32 bits; a bad rate gets the same error.
  if (samples > kMaxSamples || sample_rate <= 0) {
    error_ = EFBIG;
    return;
  }
  file_ = std::make_unique<CaptureFile>(path);
  if (file_->stream() == nullptr) {
    error_ = errno;
    return;
  }
  const auto data_bytes = static_cast<std::uint32_t>(samples * 2);
  const auto rate = static_cast<std::uint32_t>(sample_rate);
  std::array<unsigned char, 44> header{};
  unsigned char* p = header.data();
  put_tag(p, "RIFF");
  // The size leaves out the tag and itself: 44 header bytes less 8.
  put32(p, 36 + data_bytes);
  put_tag(p, "WAVE");
  put_tag(p, "fmt ");
  put32(p, 16);        // the format chunk's size
  put16(p, 1);         // PCM
  put16(p, 1);         // mono
  put32(p, rate);      // samples a second
  put32(p, rate * 2);  // bytes a second
  put16(p, 2);         // bytes a sample
  put16(p, 16);        // bits a sample
  put_tag(p, "data");
  put32(p, data_bytes);
  if (std::fwrite(header.data(), 1, header.size(), file_->stream()) != header.size()) {
    fail(errno);
  }
}

bool WavWriter::fail(int error_number) {
  // An error number of 0 becomes EIO, since 0 in error_ would read as success.
  if (error_ == 0) error_ = error_number != 0 ? error_number : EIO;
  if (file_) file_->discard();
  return false;
}

bool WavWriter::write(std::span<const std::int16_t> samples) {
  if (!ok()) return false;
  // A batch that is too long is refused whole, before any of it is written.
  if (samples.size() > left_) return fail(EINVAL);
  left_ -= samples.size();
  std::vector<unsigned char> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<unsigned char>(v);
    bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_->stream()) != bytes.size()) {
    return fail(errno);
  }
  return true;
}

bool WavWriter::finish() {
  if (!ok()) return false;
  if (left_ != 0) return fail(EINVAL);
  if (!file_->commit()) return fail(errno);
  // Without file_, ok() is false, so a later write or second finish fails.
  file_.reset();
  return true;
}

}  // namespace glk
