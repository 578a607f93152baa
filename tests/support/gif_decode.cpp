/*
 * Replays a GIF's frames on one canvas and keeps a copy of the whole canvas after each. giflib
 * reads the complete file first; each frame is then checked for its delay, disposal, place and
 * colour indices before it is stored. The first failed check ends the loop with `error` set, while
 * frames stored earlier remain, so look at `error` before using them.
 */
#include "tests/support/gif_decode.h"

#include <gif_lib.h>

namespace glk::testing {

long DecodedGif::total_cs() const {
  long total = 0;
  for (const GifFrame& f : frames) total += f.delay_cs;
  return total;
}

DecodedGif decode_gif(const std::string& path) {
  DecodedGif out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    out.error = std::string("cannot open: ") + GifErrorString(code);
    return out;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    // The reason is read from `gif` before closing, which frees it.
    out.error = std::string("cannot decode: ") + GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  // Opaque black: what no frame has painted stays so in each copy.
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(out.width) * out.height, 0xFF000000u);
  for (int i = 0; i < gif->ImageCount && out.error.empty(); ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // The last block is left out, so the name counts only with another block after it.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0") {
        out.loops = true;
      }
    }
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_ERROR) {
      out.error = "frame " + std::to_string(i) + " has no delay";
      break;
    }
    if (control.DisposalMode != DISPOSE_DO_NOT ||
        control.TransparentColor != NO_TRANSPARENT_COLOR) {
      out.error = "frame " + std::to_string(i) + " does not simply stay on the canvas";
      break;
    }
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    if (map == nullptr || d.Left < 0 || d.Top < 0 || d.Left + d.Width > out.width ||
        d.Top + d.Height > out.height) {
      out.error = "frame " + std::to_string(i) + " is outside the canvas or has no colours";
      break;
    }
    GifFrame frame{control.DelayTime, d.Left, d.Top, d.Width, d.Height, d.ColorMap != nullptr, {}};
    for (int y = 0; y < d.Height && out.error.empty(); ++y) {
      for (int x = 0; x < d.Width; ++x) {
        // Indices run by the frame's own width, the canvas by its full width: on a canvas 10 wide,
        // x=3, y=0 of a frame at left 2, top 1 goes to 1*10+2+3 = 15.
        const int index = image.RasterBits[y * d.Width + x];
        if (index >= map->ColorCount) {
          out.error = "frame " + std::to_string(i) + " uses a colour beyond its table";
          break;
        }
        const GifColorType c = map->Colors[index];
        canvas[static_cast<std::size_t>(d.Top + y) * out.width + d.Left + x] =
            0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    // The break above leaves only the row; this one keeps a half-painted frame out of the list.
    if (!out.error.empty()) break;
    frame.canvas = canvas;
    out.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &code);
  return out;
}

}  // namespace glk::testing
