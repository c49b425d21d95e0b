// Text measured in a whole game: a font made from an installed face, and the sizes of texts with line breaks
// and word wrapping, against the face's own metrics read here with FreeType.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>
#include <string_view>

#include "GameRun.h"
#include "platform/FontRaster.h"

namespace {

// The advances and line height of a face at a pixel height, read directly from FreeType.
class FaceMetrics {
 public:
  FaceMetrics(const std::string& file, int pixelHeight) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, file.c_str(), 0, &face_), 0) << file;
    EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelHeight)), 0);
  }
  ~FaceMetrics() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  int Width(std::string_view text) const {
    int width = 0;
    for (char c : text) {
      EXPECT_EQ(FT_Load_Char(face_, static_cast<unsigned char>(c), FT_LOAD_DEFAULT), 0);
      width += static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    }
    return width;
  }
  int LineHeight() const {
    const FT_Size_Metrics& m = face_->size->metrics;
    return static_cast<int>(((m.ascender + 63) >> 6) + ((-m.descender + 63) >> 6));
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

using TextRun = GameRunTest;

TEST_F(TextRun, SizesOfTextsFollowTheFacesMetricsWithBreaksAndWrapping) {
  // 12 points at 96 pixels to the inch: an em of 16 pixels.
  const FaceMetrics face(FindFontFile("Liberation Sans:style=Regular"), 16);
  const int h = face.LineHeight();
  const int wrapAt = face.Width("aaa bbb ");
  const std::string code =
      "f = font_add('Liberation Sans', 12, false, false, 32, 127); draw_set_font(f);" +
      Say("string(string_width('Hello World'))") + Say("string(string_width('AB#CDE'))") +
      Say("string(string_height('AB#CDE'))") + Say("string(string_width('x\\#y'))") +
      Say("string(string_height('one' + chr(13) + chr(10) + 'two'))") +
      Say("string(string_width_ext('aaa bbb ccc', -1, " + std::to_string(wrapAt) + "))") +
      Say("string(string_height_ext('aaa bbb ccc', 30, " + std::to_string(wrapAt) + "))") +
      Say("string(string_width_ext('aaa bbb ccc', -1, " + std::to_string(wrapAt - 1) + "))") +
      Say("string(string_width(''))") + Say("string(string_height(''))");
  const GameRunResult r = Play(Game({Obj("o", {Ev(kCreate, 0, code)})}, {Room("r", {At(0)})}), {"--steps", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              std::to_string(face.Width("Hello World")),
                              std::to_string(face.Width("CDE")),
                              std::to_string(2 * h),
                              std::to_string(face.Width("x#y")),
                              // CR LF: two breaks with an empty line between them
                              std::to_string(3 * h),
                              std::to_string(face.Width("aaa bbb ")),
                              std::to_string(h + 30),
                              // "aaa " no longer takes "bbb ", which then takes "ccc"
                              std::to_string(std::max(face.Width("aaa "), face.Width("bbb ccc"))),
                              "1",
                              "1",
                          }));
}

TEST_F(TextRun, F1AndShowInfoPutTheInformationOnStandardErrorAndTheGameGoesOn) {
  const std::string info =
      "\"gameInformation\":{\"text\":" + Quote("{\\rtf1 {\\b How} to play\\par Press \\'93A\\'94\\par}") + "}";
  const std::string game = Game(
      {Obj("o", {Ev(kCreate, 0, "n = 0;"),
                 Ev(kStep, 0, Say("string(keyboard_lastkey)") +
                                  "n += 1; if (n == 3 && load_info('missing.rtf') == 0) show_info();")})},
      {Room("r", {At(0)})}, info);
  const std::filesystem::path script = WriteFile("keys.txt", "1 key vk_f1\n");
  const GameRunResult r = Play(game, {"--steps", "5", "--input", script.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // F1 and show_info (after load_info of a missing file kept the text): every step ran, and F1 was taken by
  // the runner before any event could see it.
  std::vector<std::string> shown;
  for (const std::string& line : Lines(r.err))
    if (line.starts_with("[info] ")) shown.push_back(line);
  EXPECT_EQ(shown, (std::vector<std::string>(2, "[info] How to play\\nPress \xE2\x80\x9C" "A\xE2\x80\x9D")));
  EXPECT_EQ(Lines(r.out), std::vector<std::string>(5, "0"));
}

}  // namespace
