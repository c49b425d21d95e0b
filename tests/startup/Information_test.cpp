// The game information: where its window goes on a screen, the rich text reader's styled runs, its bounds on
// hostile input, load_info and the text shown when no window can show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/RichText.h"
#include "script/LanguageFixture.h"
#include "runtime/Help_Main.h"

namespace {

TEST(InformationWindow, PlacementHoldsSizesToTheScreenAndCentresNegativePositions) {
  struct Case {
    int32_t left, top, width, height, screenWidth, screenHeight;
    RWindowPlace place;
  };
  const Case cases[] = {
      {-1, 10, 400, 300, 1024, 768, {312, 10, 400, 300}},      // centred across
      {5, -1, 3000, 300, 1280, 1024, {5, 362, 1280, 300}},     // too wide: the screen's width
      {-1, -1, 0, 0, 1024, 768, {218, 200, 587, 367}},         // no size: the designed size
      {-1, -1, 600, -20, 800, 600, {100, 116, 600, 367}},
      {-1, -1, 2000, 2000, 800, 600, {0, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    RGameInformation info;
    info.left = c.left;
    info.top = c.top;
    info.width = c.width;
    info.height = c.height;
    EXPECT_EQ(PlaceInformationWindow(info, c.screenWidth, c.screenHeight), c.place) << c.left << " " << c.width;
  }
}

RTextStyle Style(bool bold, bool italic, bool underline, int32_t pixels, int32_t color) {
  return {bold, italic, underline, pixels, color};
}

TEST(RichTextReader, StylesColoursSizesAndEscapesMakeRuns) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\*\\generator Writer 1.0;}\\viewkind4\\uc1\\pard\\f0\\fs24 Plain \\b bold\\b0  \\i it\\i0  "
      "\\ul under\\ulnone\\par"
      "\\cf1\\fs36 Red big\\cf2  blue\\cf0\\fs24\\par "
      "caf\\'e9 \\u8364? {\\b grouped} after\\par}";
  const RRichText doc = ReadRichText(rtf);
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  const std::vector<RTextRun> first = {
      {"Plain ", Style(false, false, false, 16, 0)}, {"bold", Style(true, false, false, 16, 0)},
      {" ", Style(false, false, false, 16, 0)},      {"it", Style(false, true, false, 16, 0)},
      {" ", Style(false, false, false, 16, 0)},      {"under", Style(false, false, true, 16, 0)},
  };
  EXPECT_EQ(doc.paragraphs[0].runs, first);
  const std::vector<RTextRun> second = {{"Red big", Style(false, false, false, 24, 0x0000FF)},
                                        {" blue", Style(false, false, false, 24, 0xFF0000)}};
  EXPECT_EQ(doc.paragraphs[1].runs, second);
  // \'e9 is é in code page 1252 and \u8364 the euro sign, its stand-in "?" skipped; a group's bold ends with it.
  const std::vector<RTextRun> third = {{"caf\xC3\xA9 \xE2\x82\xAC ", Style(false, false, false, 16, 0)},
                                       {"grouped", Style(true, false, false, 16, 0)},
                                       {" after", Style(false, false, false, 16, 0)}};
  EXPECT_EQ(doc.paragraphs[2].runs, third);
  EXPECT_EQ(doc.PlainText(), "Plain bold it under\nRed big blue\ncaf\xC3\xA9 \xE2\x82\xAC grouped after");
}

TEST(RichTextReader, PlainTextIsOneParagraphPerLine) {
  EXPECT_EQ(ReadRichText("one\r\ntwo\nthree").PlainText(), "one\ntwo\nthree");
}

// Deep nesting and absurd sizes read without a crash or unbounded memory; a hang is caught by the test's time
// limit.
TEST(RichTextReader, HostileTextIsReadInBoundedTimeAndMemory) {
  // A million nested groups, closed again, then text.
  std::string deep = "{\\rtf1 " + std::string(1000000, '{') + "x" + std::string(1000000, '}') + " y}";
  EXPECT_EQ(ReadRichText(deep).PlainText(), "x y");
  // Binary data claiming far more bytes than there are; a font size and colour index far out of range.
  EXPECT_EQ(ReadRichText("{\\rtf1 a\\bin999999999999 zzz}").PlainText(), "a");
  const RRichText big = ReadRichText("{\\rtf1\\fs99999999999999999999\\cf77777777777 big}");
  ASSERT_EQ(big.paragraphs.size(), 1u);
  EXPECT_EQ(big.paragraphs[0].runs, (std::vector<RTextRun>{{"big", Style(false, false, false, 200, 0)}}));
  // Unbalanced braces and a text cut inside an escape.
  EXPECT_EQ(ReadRichText("{\\rtf1 }}}} a {{{ b \\'e").PlainText(), " a  b ");
}

class InformationFunctions : public LanguageFixture {};

TEST_F(InformationFunctions, LoadInfoReplacesTheTextOnlyFromAFileThatCanBeRead) {
  GameInformation().text = "old";
  EXPECT_EQ(Real("return load_info('no such file.rtf')"), 0);
  EXPECT_EQ(GameInformation().text, "old");
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "information_test.rtf";
  std::ofstream(file) << "{\\rtf1 new}";
  EXPECT_EQ(Real("return load_info('" + file.string() + "')"), 1);
  EXPECT_EQ(GameInformation().text, "{\\rtf1 new}");
  std::filesystem::remove(file);
}

}  // namespace
