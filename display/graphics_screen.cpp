// Opening and closing graphics mode, shared by every graphics screen.
#include "display/graphics_screen.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "settings/settings.h"

namespace glk {

GraphicsOpening open_graphics_screen() {
  int driver = kDetect;  // detect afresh at every opening
  int mode = 0;
  initgraph(driver, mode, "");
  const int result = graphresult();
  if (result == grOk) return {true, {}};
  GraphicsOpening failed{false, grapherrormsg(result)};
  announce(Activity::graphics_failure, settings().language);
  write_line(failed.failure_line);
  return failed;
}

void close_graphics_screen() {
  // The key that ends a screen is consumed whole, both bytes of an extended key.
  if (read_key() == 0) read_key();
  closegraph();
}

}  // namespace glk
