// Draws a test screen for each font, 0 to 9, with its sample text at sizes 1, 4, 8 and 10,
// and writes each as a PNG file. Run it where the font files are (build/run/).
//
// Usage: font_sheet OUT_DIR
#include <iostream>
#include <string>
#include <vector>

#include "hosts/kit/picture_render.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: font_sheet OUT_DIR\n";
    return 2;
  }
  glk::VirtualHost host;
  glk::Machine machine(host);
  glk::Machine::Scope scope(machine);
  glk::Graphics& g = machine.graphics;
  int status = 0;
  for (int font = 0; font <= 9; ++font) {
    int driver = glk::kDetect, mode = 0;
    g.initgraph(driver, mode, "");
    if (const int code = g.graphresult(); code != glk::grOk) {
      std::cerr << "font_sheet: " << g.grapherrormsg(code) << "\n";
      return 1;
    }
    g.setcolor(8);
    g.line(0, 0, 639, 0);
    int y = 4;
    for (int size : {1, 4, 8, 10}) {
      g.settextstyle(font, 0, size);
      if (const int code = g.graphresult(); code != glk::grOk) {
        std::cerr << "font_sheet: font " << font << ": " << g.grapherrormsg(code) << "\n";
        status = 1;
      }
      g.setcolor(8);
      g.line(0, y, 639, y);  // the top of the text: outtextxy's y
      g.setcolor(size == 8 ? 13 : 15);
      const std::string sample = size >= 8   ? "Welcome"
                                 : font == 0 ? "Welcome \x8f\xe0\xa8\xa2\xa5\xe2 0123 ?!"
                                 : size == 4 ? "Windows ABC xyz 0123 ?!&"
                                             : "The quick brown fox jumps over 0123456789";
      g.outtextxy(4, y, sample);
      y += size == 1 ? 30 : size == 4 ? 70 : size == 8 ? 140 : 180;
    }
    std::vector<std::uint32_t> pixels;
    glk::render_picture(g.screen(), glk::kVgaPalette, pixels);
    const std::string path = std::string(argv[1]) + "/font-" + std::to_string(font) + ".png";
    if (!glk::write_png(path, glk::Framebuffer::width, glk::Framebuffer::height, pixels)) {
      std::cerr << "font_sheet: cannot write " << path << "\n";
      status = 1;
    }
    g.closegraph();
  }
  return status;
}
