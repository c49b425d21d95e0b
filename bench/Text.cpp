// Times text on the CPU side, with a device that draws nothing so that only our own work counts:
//
// draw 10k chars:      draw_text of 10,000 characters in 100 lines of the default font: line cutting,
//                      layout and one quad of vertices per glyph (figure: CPU ms per frame)
// string_width_ext:    string_width_ext of 100 KB of words wrapped at 400 pixels (CPU ms per call)
// font_add 0..255/72:  a font of an installed face at 72 points with all 256 characters: matching, rendering
//                      and the atlas, without the texture upload (CPU ms per font)
//
// Each figure is the median of 15 runs after 3 runs of warming up. Exits with status 1 when a figure is over its
// limit, and with 2 when the face cannot be found (nothing would be measured).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Text.h"
#include "platform/Platform.h"
#include "resources/Font_Class.h"
#include "base/Support_Reset.h"

namespace {

constexpr int kRuns = 15, kWarmUp = 3;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double MedianMs(const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < kWarmUp + kRuns; ++run) {
    const double t0 = CpuSeconds();
    work();
    const double t1 = CpuSeconds();
    if (run >= kWarmUp) times.push_back((t1 - t0) * 1e3);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Words of 2 to 9 letters with spaces, `bytes` long.
std::string Words(size_t bytes) {
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) {
    text.append(2 + i * 7 % 8, static_cast<char>('a' + i % 26));
    text += ' ';
  }
  text.resize(bytes);
  return text;
}

}  // namespace

int main() {
  RPlatformParts parts = HeadlessParts({});
  parts.device = MakeNullDevice();
  InstallPlatform(std::make_unique<RPlatform>(std::move(parts)));
  ResetRunnerState();
  if (!CreateDevice(1024, 768, false)) return 2;
  DefaultFont();

  std::string lines;
  for (int line = 0; line < 100; ++line) lines += Words(99) + "#";
  lines.resize(10000);
  const std::string hundredKb = Words(100 * 1024);

  // A face that cannot be found leaves the font without an atlas, which would time nothing.
  CFont font;
  font.BuildFromSystemFont("Arial", 72, false, false, 0, 255);
  if (font.AtlasWidth() == 0 || font.Glyphs()['A'].width == 0) {
    std::fprintf(stderr, "no installed face matches Arial: nothing to measure\n");
    return 2;
  }

  struct RFigure {
    const char* name;
    double ms, limit;
  };
  int32_t width = 0;
  const RFigure figures[] = {
      {"draw 10k chars", MedianMs([&] { DrawText(lines, {}); }), 1.0},
      {"string_width_ext", MedianMs([&] { width = StringWidth(hundredKb, 400); }), 1.0},
      {"font_add 0..255/72", MedianMs([&] { font.BuildFromSystemFont("Arial", 72, false, false, 0, 255); }), 100.0},
  };
  std::printf("%-22s %10s %10s\n", "case", "ms", "limit ms");
  bool within = true;
  for (const RFigure& f : figures) {
    std::printf("%-22s %10.3f %10.1f%s\n", f.name, f.ms, f.limit, f.ms > f.limit ? "  over the limit" : "");
    within = within && f.ms <= f.limit;
  }
  std::printf("(width %d, atlas %d x %d)\n", width, font.AtlasWidth(), font.AtlasHeight());
  ReleaseDevice();
  return within ? 0 : 1;
}
