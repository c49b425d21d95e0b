// Splashes played headless: a picture, a rich text and videos (made here with the FFmpeg libraries in the
// formats games ship) shown inside the game window, where no step runs until the delay, the script's Escape or
// click, or the video's end closes them; the frames show them in place of the room; the input made meanwhile
// never reaches the game; files that are missing or damaged are reported and never bring the runner down.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;  // device colours, alpha aside

// The colour a frame's pixel is closest to, among red, blue, green, black and white; 0xFFFFFFFF for none
// (video pictures come back slightly off their colours).
uint32_t Near(uint32_t p) {
  const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  auto is = [](int v, int want) { return std::abs(v - want) < 60; };
  for (uint32_t c : {kRed, kBlue, kGreen, 0x000000u, 0xFFFFFFu})
    if (is(r, c >> 16 & 0xFF) && is(g, c >> 8 & 0xFF) && is(b, c & 0xFF)) return c;
  return 0xFFFFFFFF;
}

// ---- Videos made for the tests ----

struct RVideoFormat {
  const char* file;     // its extension picks the container
  const char* encoder;  // the picture encoder
  bool sound;           // with a stereo sound stream of 16-bit samples
};

// The Y, Cb and Cr of a colour 0xRRGGBB (studio range).
void ToYuv(uint32_t rgb, uint8_t yuv[3]) {
  const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  yuv[0] = static_cast<uint8_t>(std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b));
  yuv[1] = static_cast<uint8_t>(std::lround(128 - 37.797 * r - 74.203 * g + 112.0 * b));
  yuv[2] = static_cast<uint8_t>(std::lround(128 + 112.0 * r - 93.786 * g - 18.214 * b));
}

class CVideoWriter {
 public:
  ~CVideoWriter() {
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    if (out_ != nullptr && out_->pb != nullptr) avio_closep(&out_->pb);
    avformat_free_context(out_);
  }

  // 64 x 48 pictures at 25 a second, one of each colour given; false when the video cannot be written.
  bool Write(const std::string& path, const RVideoFormat& format, const std::vector<uint32_t>& colours) {
    if (avformat_alloc_output_context2(&out_, nullptr, nullptr, path.c_str()) < 0) return false;
    if (!OpenVideo(format.encoder) || (format.sound && !OpenSound())) return false;
    if (avio_open(&out_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out_, nullptr) < 0)
      return false;
    for (size_t i = 0; i < colours.size(); ++i) {
      if (!SendPicture(colours[i], static_cast<int64_t>(i))) return false;
      if (format.sound && !SendSound(static_cast<int64_t>(i))) return false;
    }
    if (!Encode(video_, videoStream_, nullptr) || (format.sound && !Encode(audio_, soundStream_, nullptr)))
      return false;
    return av_write_trailer(out_) == 0;
  }

 private:
  static constexpr int kWidth = 64, kHeight = 48, kRate = 25, kSoundRate = 22050;

  AVStream* AddStream(AVCodecContext* c) {
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avformat_new_stream(out_, nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, c) < 0) return nullptr;
    stream->time_base = c->time_base;
    return stream;
  }

  bool OpenVideo(const char* encoder) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    if (codec == nullptr || (video_ = avcodec_alloc_context3(codec)) == nullptr) return false;
    video_->width = kWidth;
    video_->height = kHeight;
    video_->time_base = {1, kRate};
    video_->framerate = {kRate, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    video_->gop_size = 1;
    video_->bit_rate = 400000;
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(video_, codec, nullptr) < 0) return false;
    videoStream_ = AddStream(video_);
    return videoStream_ != nullptr;
  }

  bool OpenSound() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (codec == nullptr || (audio_ = avcodec_alloc_context3(codec)) == nullptr) return false;
    audio_->sample_fmt = AV_SAMPLE_FMT_S16;
    audio_->sample_rate = kSoundRate;
    audio_->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    audio_->time_base = {1, kSoundRate};
    if (avcodec_open2(audio_, codec, nullptr) < 0) return false;
    soundStream_ = AddStream(audio_);
    return soundStream_ != nullptr;
  }

  bool SendPicture(uint32_t colour, int64_t index) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    bool ok = av_frame_get_buffer(f, 0) == 0;
    uint8_t yuv[3];
    ToYuv(colour, yuv);
    for (int plane = 0; ok && plane < 3; ++plane) {
      const int rows = plane == 0 ? kHeight : kHeight / 2;
      for (int y = 0; y < rows; ++y) std::fill_n(f->data[plane] + y * f->linesize[plane], f->linesize[plane], yuv[plane]);
    }
    f->pts = index;
    ok = ok && Encode(video_, videoStream_, f);
    av_frame_free(&f);
    return ok;
  }

  // A picture's length of a tone, louder on the left.
  bool SendSound(int64_t index) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = kSoundRate;
    f->nb_samples = kSoundRate / kRate;
    av_channel_layout_copy(&f->ch_layout, &audio_->ch_layout);
    bool ok = av_frame_get_buffer(f, 0) == 0;
    auto* samples = reinterpret_cast<int16_t*>(f->data[0]);
    for (int i = 0; ok && i < f->nb_samples; ++i) {
      const auto v = static_cast<int16_t>(8000 * std::sin(i * 0.1));
      samples[i * 2] = v;
      samples[i * 2 + 1] = static_cast<int16_t>(v / 2);
    }
    f->pts = index * f->nb_samples;
    ok = ok && Encode(audio_, soundStream_, f);
    av_frame_free(&f);
    return ok;
  }

  bool Encode(AVCodecContext* c, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(c, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (ok && avcodec_receive_packet(c, packet) == 0) {
      av_packet_rescale_ts(packet, c->time_base, stream->time_base);
      packet->stream_index = stream->index;
      ok = av_interleaved_write_frame(out_, packet) == 0;
    }
    av_packet_free(&packet);
    return ok;
  }

  AVFormatContext* out_ = nullptr;
  AVCodecContext *video_ = nullptr, *audio_ = nullptr;
  AVStream *videoStream_ = nullptr, *soundStream_ = nullptr;
};

class SplashRun : public GameRunTest {
 protected:
  // A 160 x 120 room on green whose object says each step's number; at step 2 it runs `show`, then says what
  // input it sees.
  std::string Project(const std::string& show, const std::string& create = "") {
    return Game({Obj("o", {Ev(kCreate, 0, "n = 0; " + create),
                           Ev(kStep, 0,
                              "n += 1; " + Say("string(n)") + "if (n == 2) { " + show + "; " +
                                  Say("'after ' + keyboard_string + ' ' + string(mouse_lastbutton) + ' ' + "
                                      "string(keyboard_check(ord('A')))") +
                                  " }")})},
                {Room("r", {At(0)}, "", "\"width\":160,\"height\":120,\"speed\":30,\"backgroundColor\":65280")});
  }

  GameRunResult PlayScript(const std::string& project, const std::string& script, int steps) {
    return Play(project, {"--steps", std::to_string(steps), "--input", WriteFile("input.txt", script).string(),
                          "--frames", (dir_ / "frames").string()});
  }

  std::unique_ptr<CBitmap32> Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    return LoadPictureFile((dir_ / "frames" / name).string());
  }

  // The share of a frame's pixels near each colour.
  int Count(const CBitmap32& f, uint32_t colour) {
    int n = 0;
    for (uint32_t p : f.Pixels()) n += Near(p) == colour;
    return n;
  }

  // The steps' numbers said, the line after the splash aside.
  static int StepsRun(const std::string& out) {
    int steps = 0;
    for (const std::string& line : Lines(out)) steps += !line.starts_with("after");
    return steps;
  }

  static std::string AfterLine(const std::string& out) {
    for (const std::string& line : Lines(out))
      if (line.starts_with("after")) return line;
    return "";
  }

  void WritePicture(const std::string& name, int width, int height, int32_t gameColour) {
    ASSERT_TRUE(WriteBitmapFile((dir_ / name).string(), CBitmap32::Filled(width, height, gameColour)));
  }
};

TEST_F(SplashRun, AnImageCoversTheGameWindowForItsDelayWithNoStepAndNoInputReachingTheGame) {
  // 40 x 20 red, fitted into 160 x 120: 160 x 80 in the middle, black above and below. It is shown from frame
  // 2 for 500 ms of frames of a 30th of a second: 16 frames without a step. The keys, text and click made
  // meanwhile are gone when the game goes on (the click does not close it here).
  WritePicture("pic.bmp", 40, 20, 0x0000FF);
  const GameRunResult r = PlayScript(Project("splash_show_image('pic.bmp', 500)", "splash_set_stop_mouse(0);"),
                                     "3 text xyz\n4 click left\n5 key-down a\n39 key z\n", 40);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AfterLine(r.out), "after  0 0");
  EXPECT_EQ(StepsRun(r.out), 40 - 16);
  for (int frame : {2, 9, 17}) {
    const std::unique_ptr<CBitmap32> f = Frame(frame);
    ASSERT_NE(f, nullptr) << frame;
    EXPECT_EQ(Near(f->Pixel(80, 60)), kRed) << frame;
    EXPECT_EQ(Near(f->Pixel(80, 10)), 0u) << frame;
    EXPECT_EQ(Count(*f, kRed), 160 * 80) << frame;
  }
  for (int frame : {1, 18}) {
    const std::unique_ptr<CBitmap32> f = Frame(frame);
    ASSERT_NE(f, nullptr) << frame;
    EXPECT_EQ(Count(*f, kGreen), 160 * 120) << frame;
  }
}

TEST_F(SplashRun, EscapeAClickOrTheCloseButtonEndIt) {
  // Without a delay the splash waits for the player: shown from frame 2, closed by what the script sends
  // once 5 frames have run, it took 5 frames without a step (as the game information does). A closing the
  // settings turn off leaves it up until the script has nothing more to send (after 9 frames).
  WritePicture("pic.bmp", 8, 8, 0x0000FF);
  const struct {
    const char *create, *script;
    int stepsRun;
  } cases[] = {
      {"", "5 key vk_escape\n19 key z\n", 20 - 5},
      {"", "5 click right\n19 key z\n", 20 - 5},
      {"", "5 close\n19 key z\n", 20 - 5},
      {"splash_set_stop_key(0);", "5 key vk_escape\n9 key z\n", 20 - 9},
      {"splash_set_stop_mouse(0);", "5 click left\n9 key z\n", 20 - 9},
  };
  for (const auto& c : cases) {
    const GameRunResult r = PlayScript(Project("splash_show_image('pic.bmp', 0)", c.create), c.script, 20);
    ASSERT_EQ(r.status, 0) << c.script << r.err;
    EXPECT_EQ(StepsRun(r.out), c.stepsRun) << c.create << c.script;
    EXPECT_EQ(AfterLine(r.out), "after  0 0") << c.script;
  }
}

TEST_F(SplashRun, RichTextIsShownWithItsColoursOnWhite) {
  WriteFile("text.rtf", "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}{\\cf1\\b\\fs48 Red words\\par} plain\\par}");
  const GameRunResult r = PlayScript(Project("splash_show_text('text.rtf', 200)"), "19 key z\n", 20);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(StepsRun(r.out), 20 - 7);
  const std::unique_ptr<CBitmap32> f = Frame(4);
  ASSERT_NE(f, nullptr);
  EXPECT_GT(Count(*f, 0xFFFFFF), 160 * 120 / 2);
  EXPECT_GT(Count(*f, kRed), 30);
  EXPECT_GT(Count(*f, 0x000000), 10);
}

TEST_F(SplashRun, VideosPlayTheirPicturesInTimeAndCloseAtTheirEnd) {
  // 10 red pictures then 10 blue ones at 25 a second: 0.8 s, shown from frame 2 in frames of a 30th of a
  // second, red in the first 12, blue from the 14th, closed after 24 frames; a looping one plays on until
  // its delay-less wait ends with the script.
  std::vector<uint32_t> colours(10, 0xFF0000);
  colours.resize(20, 0x0000FF);
  const RVideoFormat formats[] = {
      {"clip.avi", "mpeg4", true},
      {"clip.mpg", "mpeg1video", false},
      {"clip.wmv", "wmv2", false},
  };
  av_log_set_level(AV_LOG_ERROR);
  for (const RVideoFormat& format : formats) {
    SCOPED_TRACE(format.file);
    CVideoWriter writer;
    ASSERT_TRUE(writer.Write((dir_ / format.file).string(), format, colours));
    const GameRunResult r =
        PlayScript(Project("splash_show_video('" + std::string(format.file) + "', 0)"), "39 key z\n", 40);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(StepsRun(r.out), 40 - 25);
    const struct {
      int frame;
      uint32_t colour;
    } cases[] = {{2, kRed}, {12, kRed}, {16, kBlue}, {26, kBlue}, {27, kGreen}};
    for (const auto& c : cases) {
      const std::unique_ptr<CBitmap32> f = Frame(c.frame);
      ASSERT_NE(f, nullptr) << c.frame;
      EXPECT_EQ(Near(f->Pixel(80, 60)), c.colour) << c.frame;
    }
  }
  // Looping: up until Escape at frame 60, far beyond the video's end.
  const GameRunResult r = PlayScript(Project("splash_show_video('clip.avi', 1)"), "60 key vk_escape\n69 key z\n", 70);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(StepsRun(r.out), 70 - 60);
  const std::unique_ptr<CBitmap32> f = Frame(50);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(Near(f->Pixel(80, 60)), kGreen);
}

TEST_F(SplashRun, MissingAndDamagedFilesAreReportedAndShowNothing) {
  CVideoWriter writer;
  std::vector<uint32_t> colours(6, 0xFF0000);
  ASSERT_TRUE(writer.Write((dir_ / "good.avi").string(), {"good.avi", "mpeg4", true}, colours));
  std::ifstream in(dir_ / "good.avi", std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Damaged copies: garbage in the middle of the pictures, the header's sizes overwritten, cut short.
  std::string noisy = good, sized = good;
  for (size_t i = good.size() / 3; i < good.size() * 2 / 3; i += 7) noisy[i] = static_cast<char>(i * 31);
  for (size_t i = 64; i < 200 && i < sized.size(); ++i) sized[i] = '\xFF';
  WriteFile("noisy.avi", noisy);
  WriteFile("sized.avi", sized);
  WriteFile("cut.avi", good.substr(0, good.size() / 2));
  WriteFile("header.avi", good.substr(0, 40));
  WriteFile("text.avi", "not a video at all");
  WriteFile("bad.bmp", "BM\x7F\xFF\xFF\xFF" + std::string(100, '\xEE'));
  WriteFile("bad.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(60, '\x7F'));
  const std::string longName(127, 'v');
  const std::string video = "Video file not found (or name too long).";
  const struct {
    std::string call;
    const char* message;  // nullptr: whatever of it decodes is shown, or it is reported; the game goes on
  } cases[] = {
      {"splash_show_image('none.png', 100)", "Image file not found."},
      {"splash_show_image('bad.bmp', 100)", "Image file not found."},
      {"show_image('bad.png', 0, 100)", "Image file not found."},
      {"splash_show_text('none.txt', 100)", "Text file not found."},
      {"splash_show_video('none.avi', 0)", video.c_str()},
      {"show_video('header.avi', 0, 0)", video.c_str()},
      {"splash_show_video('text.avi', 1)", video.c_str()},
      {"splash_show_video('" + longName + "', 0)", video.c_str()},
      {"splash_show_video('noisy.avi', 0)", nullptr},
      {"splash_show_video('sized.avi', 0)", nullptr},
      {"splash_show_video('cut.avi', 1)", nullptr},
  };
  for (const auto& c : cases) {
    const GameRunResult r = PlayScript(Project(c.call), "3 text abc\n19 key z\n", 20);
    ASSERT_EQ(r.status, 0) << c.call << r.err;
    if (c.message != nullptr) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.call << r.err;
      EXPECT_EQ(StepsRun(r.out), 20) << c.call;
    }
    EXPECT_EQ(AfterLine(r.out).substr(0, 6), "after ") << c.call;
  }
}

}  // namespace
