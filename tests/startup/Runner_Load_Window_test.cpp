/*
 * Tests for the loading window form. A RecordingView installed in the test platform logs each
 * show, update and hide with the state the form passed, and the tests compare TLoadForm::State()
 * with the layout, bar fill and pictures derived from RGameSettings. One form is shared across
 * cases, so each case calls Reset first. Pictures are stored BMP files built by TinyBmp, and
 * damaged copies check that bad headers leave the designed plain panel and bar in place.
 */
#include <gtest/gtest.h>

#include "base/Graphics_Bitmap32.h"
#include "base/Option_Main.h"
#include "startup/Runner_Load.h"
#include "TestGameData.h"
#include "support/TestPlatform.h"

namespace {

// A view that records what it was asked to do, with the state it was given.
class RecordingView final : public LoadWindowView {
 public:
  // One logged request; Hide logs a default-constructed state.
  struct Call {
    std::string what;
    LoadFormState state;
  };
  explicit RecordingView(std::vector<Call>* calls) : calls_(calls) {}
  void Show(const LoadFormState& s) override { calls_->push_back({"show", s}); }
  void Update(const LoadFormState& s) override { calls_->push_back({"update", s}); }
  // A fixed 1024 x 768 screen, on which the form centres its window.
  void ScreenSize(int& width, int& height) const override {
    width = 1024;
    height = 768;
  }
  void Hide() override { calls_->push_back({"hide", {}}); }

 private:
  // Points at the fixture's calls vector; the view does not own it.
  std::vector<Call>* calls_;
};

// A picture as the settings record stores it: a BMP file, grey but for its bottom-left pixel.
RStoredPicture Picture(int width, int height, uint32_t bottomLeft = 0xFF000000) {
  // Only the low 24 bits go into the file, so the own-image case gets back its transparent colour
  // as 0xFF123456 from 0xFF123456.
  return TinyBmp(width, height, 0x808080, bottomLeft & 0xFFFFFF);
}

class LoadWindowTest : public ::testing::Test {
 protected:
  // Routes the platform's load view to a RecordingView so every view request lands in calls.
  void SetUp() override {
    RPlatformParts parts = TestPlatformParts();
    parts.loadView = std::make_unique<RecordingView>(&calls);
    InstallTestPlatform(std::move(parts));
  }
  TLoadForm form;
  std::vector<RecordingView::Call> calls;
};

TEST_F(LoadWindowTest, LayoutFollowsTheSettings) {
  // Headless screen: 1024 x 768.
  const struct {
    const char* what;
    int imageWidth, imageHeight;  // 0: no own loading image
    bool showBar, debug, transparent;
    int alpha;
    int clientWidth, clientHeight, left, top, barTop, barWidth, expectedAlpha;
    bool labelVisible, hasTransparentColor;
  } cases[] = {
      {"defaults", 0, 0, true, false, false, 255, 332, 92, 346, 338, 60, 284, 255, false, false},
      {"debug shows the caption", 0, 0, true, true, false, 255, 332, 92, 346, 338, 60, 284, 255, true, false},
      {"no bar hides the caption", 0, 0, false, true, false, 255, 332, 92, 346, 338, 60, 284, 255, false, false},
      {"own image", 400, 120, true, false, true, 128, 400, 120, 312, 324, 88, 352, 128, false, true},
      {"image wider than the screen", 1500, 50, true, false, false, 0, 1500, 50, -238, 359, 18, 1452, 0, false, false},
      {"image narrower than the margins", 30, 40, true, false, false, -20, 30, 40, 497, 364, 8, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    // Clears what the previous case showed.
    form.Reset();
    RGameSettings settings;
    // A zero width leaves LoadingImage empty, so the form uses its 332 x 92 panel.
    if (c.imageWidth) settings.LoadingImage = Picture(c.imageWidth, c.imageHeight, 0xFF123456);
    settings.ShowProgressBar = c.showBar;
    settings.ImageTransparent = c.transparent;
    settings.ImageAlpha = c.alpha;
    form.ShowLoadForm(c.debug, settings);
    const LoadFormState& s = form.State();
    EXPECT_EQ(s.clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(s.clientHeight, c.clientHeight) << c.what;
    EXPECT_EQ(s.left, c.left) << c.what;
    EXPECT_EQ(s.top, c.top) << c.what;
    EXPECT_EQ(s.emptyBar.top, c.barTop) << c.what;
    EXPECT_EQ(s.fullBar.top, c.barTop) << c.what;
    EXPECT_EQ(s.labelTop, c.barTop) << c.what;
    EXPECT_EQ(s.emptyBar.width, c.barWidth) << c.what;
    EXPECT_EQ(s.emptyBar.visible, c.showBar) << c.what;
    EXPECT_EQ(s.fullBar.visible, c.showBar) << c.what;
    EXPECT_EQ(s.labelVisible, c.labelVisible) << c.what;
    EXPECT_EQ(s.alpha, c.expectedAlpha) << c.what;
    EXPECT_EQ(s.hasTransparentColor, c.hasTransparentColor) << c.what;
    // Only the own-image case sets ImageTransparent with a picture, and the colour is its
    // bottom-left pixel with a full alpha byte.
    if (c.hasTransparentColor) {
      EXPECT_EQ(s.transparentColor, 0xFF123456u) << c.what;
    }
  }
}

TEST_F(LoadWindowTest, FilledWidthRoundsHalvesToEven) {
  // The bar is imageWidth - 48. With 338 it is 290: 5 % is 14.5, which rounds to 14, and 15 % is
  // 43.5, which rounds to 44. With 337 it is 289, and 23 % is 66.47, giving 66.
  const struct {
    int imageWidth;  // the bar is 48 pixels narrower
    int percent;
    int filled;
  } cases[] = {{337, 23, 66}, {338, 5, 14}, {338, 15, 44}, {338, 100, 290}, {332, 0, 0}, {332, 49, 139}};
  for (const auto& c : cases) {
    form.Reset();
    RGameSettings settings;
    settings.LoadingImage = Picture(c.imageWidth, 92);
    form.ShowLoadForm(false, settings);
    form.SetLoadProgress(c.percent, "x");
    EXPECT_EQ(form.State().fullBar.width, c.filled) << c.imageWidth << " at " << c.percent << "%";
  }
}

TEST_F(LoadWindowTest, PicturesAreTakenFromTheSettingsAndFreedWhenHidden) {
  RGameSettings settings;
  settings.LoadingImage = Picture(200, 80);
  settings.BackBarImage = Picture(10, 16);
  settings.FrontBarImage = Picture(12, 16);
  settings.ScaleProgressBar = false;
  form.ShowLoadForm(true, settings);
  // ShowLoadForm moves all three pictures out of the settings and leaves them empty.
  EXPECT_FALSE(settings.LoadingImage || settings.BackBarImage || settings.FrontBarImage);
  ASSERT_NE(form.State().emptyBar.picture, nullptr);
  EXPECT_EQ(form.State().emptyBar.picture->Width(), 10);
  ASSERT_NE(form.State().fullBar.picture, nullptr);
  EXPECT_EQ(form.State().fullBar.picture->Width(), 12);
  // With ScaleProgressBar false the back bar is still stretched; only the front bar keeps its own
  // size.
  EXPECT_TRUE(form.State().emptyBar.stretch);
  EXPECT_FALSE(form.State().fullBar.stretch);

  // The window is shown after its first progress step, already laid out.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "update");
  EXPECT_EQ(calls[0].state.caption, "Loading");
  EXPECT_EQ(calls[1].what, "show");
  EXPECT_EQ(calls[1].state.clientWidth, 200);

  form.SetLoadProgress(45, "Loading help");
  EXPECT_EQ(calls.back().state.caption, "Loading help");
  form.HideLoadForm();
  EXPECT_EQ(calls.back().what, "hide");
  // Hiding releases the decoded pictures as well as the view.
  EXPECT_EQ(form.State().image.picture, nullptr);
  EXPECT_EQ(form.State().emptyBar.picture, nullptr);
  EXPECT_EQ(form.State().fullBar.picture, nullptr);
}

TEST_F(LoadWindowTest, BarPicturesAreDroppedWhenTheBarIsHidden) {
  RGameSettings settings;
  settings.ShowProgressBar = false;
  settings.BackBarImage = Picture(10, 16);
  form.ShowLoadForm(false, settings);
  EXPECT_FALSE(settings.BackBarImage);
  EXPECT_EQ(form.State().emptyBar.picture, nullptr);
  EXPECT_EQ(form.State().image.picture, nullptr);  // our own plain panel
}

TEST_F(LoadWindowTest, UndecodablePicturesShowThePlainPanel) {
  const RStoredPicture notAPicture = std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  RGameSettings settings;
  settings.LoadingImage = notAPicture;
  settings.BackBarImage = notAPicture;
  settings.FrontBarImage = std::vector<uint8_t>{};
  form.ShowLoadForm(false, settings);
  EXPECT_FALSE(settings.LoadingImage || settings.BackBarImage || settings.FrontBarImage);
  EXPECT_EQ(form.State().image.picture, nullptr);
  // With no decodable loading image the panel keeps its designed width.
  EXPECT_EQ(form.State().clientWidth, 332);
  EXPECT_EQ(form.State().emptyBar.picture, nullptr);
  EXPECT_EQ(form.State().fullBar.picture, nullptr);
}

// A 4 x 2 picture file with one field overwritten by a 32-bit value, or cut to `size` bytes.
std::vector<uint8_t> Spoiled(size_t offset, uint32_t value) {
  std::vector<uint8_t> bmp = TinyBmp(4, 2, 0x808080, 0x808080);
  // Stores the value least significant byte first, as BMP header fields are laid out.
  for (int i = 0; i < 4; ++i) bmp[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return bmp;
}
std::vector<uint8_t> Cut(size_t size) {
  std::vector<uint8_t> bmp = TinyBmp(4, 2, 0x808080, 0x808080);
  bmp.resize(size);
  return bmp;
}

// Damaged picture files in the settings record, as each of the three pictures: none is shown, the panel and
// the bar keep their designed sizes, and nothing crashes or takes memory the file does not justify.
TEST_F(LoadWindowTest, DamagedPicturesAreNotShown) {
  // Offsets 10, 18, 22, 26 and 30 are the BMP pixel-data offset, width, height, planes with bit
  // count, and compression. 1 | 13 << 16 means one plane and 13 bits a pixel. Cut(10) ends inside
  // the 14-byte file header and Cut(30) inside the information header.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"cut in the file header", Cut(10)},
      {"cut in the information header", Cut(30)},
      {"pixel offset past the end", Spoiled(10, 0x7FFFFFF0)},
      {"huge width", Spoiled(18, 0x7FFFFFFF)},
      {"huge height", Spoiled(22, 0x7FFFFFFF)},
      {"negative width", Spoiled(18, 0xFFFFFFFC)},
      {"lowest height", Spoiled(22, 0x80000000)},
      {"zero width", Spoiled(18, 0)},
      {"13 bits a pixel", Spoiled(26, 1 | 13 << 16)},
      {"unknown compression", Spoiled(30, 99)},
      {"a picture file signature and nothing else", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RGameSettings settings;
    settings.LoadingImage = c.file;
    settings.BackBarImage = c.file;
    settings.FrontBarImage = c.file;
    form.ShowLoadForm(false, settings);
    EXPECT_EQ(form.State().image.picture, nullptr);
    EXPECT_EQ(form.State().clientWidth, 332);
    EXPECT_EQ(form.State().clientHeight, 92);
    EXPECT_EQ(form.State().emptyBar.picture, nullptr);
    EXPECT_EQ(form.State().fullBar.picture, nullptr);
    EXPECT_EQ(form.State().emptyBar.width, 284);
    // Frees whatever this case decoded before the next show.
    form.HideLoadForm();
  }
}

}  // namespace
