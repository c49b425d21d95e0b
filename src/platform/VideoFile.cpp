#include "platform/VideoFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/AudioOutput.h"
#include "platform/VideoLibraries.h"

namespace {

// The library functions; only called once Open has found them loaded.
const RVideoLibraries& Av() { return *VideoLibraries(); }

constexpr AVRational kMicroseconds{1, 1000000};
// A picture's time when the file gives none: one frame after the one before, 25 frames a second unless the
// stream says otherwise; and the longest a damaged file's times may leap ahead between two pictures.
constexpr int64_t kDefaultFrameMicros = 40000;
constexpr int64_t kMaxPictureGap = 5000000;
// Only files on disk are read (a name is never a network address), and only with the demuxers of the video
// formats games ship: the rest of the library's readers are no surface a game's file reaches.
constexpr const char* kProtocols = "file";
constexpr const char* kFormats = "avi,mpeg,mpegvideo,mpegts,asf,mov,matroska,ogg,flv";

struct FormatCloser {
  void operator()(AVFormatContext* c) const { Av().avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
struct ResampleFreer {
  void operator()(SwrContext* s) const { Av().swr_free(&s); }
};
struct ScaleFreer {
  void operator()(SwsContext* s) const { Av().sws_freeContext(s); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;

// A decoder for the stream, on one thread (a run repeats exactly, and no thread outlives the file).
CodecPtr OpenDecoder(const AVStream* stream, const AVCodec* codec) {
  CodecPtr c(Av().avcodec_alloc_context3(codec));
  if (c == nullptr || Av().avcodec_parameters_to_context(c.get(), stream->codecpar) < 0) return nullptr;
  c->thread_count = 1;
  c->pkt_timebase = stream->time_base;
  if (Av().avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
  return c;
}

bool SideFits(int side) { return side >= 1 && side <= kMaxVideoSide; }

}  // namespace

struct VideoFile::Impl {
  ~Impl() { Av().av_channel_layout_uninit(&soundLayout); }

  bool Start(const std::string& path);
  // The next picture in playing order into `next`; false when there is none.
  bool DecodeNext();
  // Reads one packet and hands it to its decoder, or flushes the decoders at the end of the file; false
  // once there is nothing more to hand over.
  bool Feed();
  bool TakePicture(const AVFrame& f);
  void DecodeSound(const AVPacket* packet);
  void Resample(const AVFrame& f);

  std::unique_ptr<AVFormatContext, FormatCloser> format;
  CodecPtr video, audio;
  int videoStream = -1, audioStream = -1;
  std::unique_ptr<AVFrame, FrameFreer> frame{Av().av_frame_alloc()}, soundFrame{Av().av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketFreer> packet{Av().av_packet_alloc()};
  std::unique_ptr<SwsContext, ScaleFreer> scale;
  std::unique_ptr<SwrContext, ResampleFreer> resample;
  int soundFormat = -1, soundRate = 0;
  AVChannelLayout soundLayout{};
  bool flushed = false;
  int width = 0, height = 0;
  int64_t frameMicros = kDefaultFrameMicros;
  // The stream time of the first picture, which plays at 0.
  int64_t origin = AV_NOPTS_VALUE;
  CBitmap32 picture, next;
  int64_t pictureAt = 0, nextAt = 0;
  bool haveNext = false;
  std::vector<float> sound;
};

bool VideoFile::Impl::Start(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  AVDictionary* options = nullptr;
  Av().av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
  Av().av_dict_set(&options, "format_whitelist", kFormats, 0);
  AVFormatContext* context = nullptr;
  const std::string url = "file:" + path;
  const int opened = Av().avformat_open_input(&context, url.c_str(), nullptr, &options);
  Av().av_dict_free(&options);
  if (opened < 0) return false;
  format.reset(context);
  if (Av().avformat_find_stream_info(context, nullptr) < 0) return false;
  const AVCodec* codec = nullptr;
  videoStream = Av().av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (videoStream < 0 || codec == nullptr) return false;
  const AVStream* stream = context->streams[videoStream];
  video = OpenDecoder(stream, codec);
  if (video == nullptr || !SideFits(video->width) || !SideFits(video->height)) return false;
  width = video->width;
  height = video->height;
  const AVRational rate = stream->avg_frame_rate;
  if (rate.num > 0 && rate.den > 0)
    frameMicros = std::clamp<int64_t>(Av().av_rescale(1000000, rate.den, rate.num), 1000, kMaxPictureGap);
  const AVCodec* soundCodec = nullptr;
  audioStream = Av().av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, videoStream, &soundCodec, 0);
  if (audioStream >= 0 && soundCodec != nullptr) audio = OpenDecoder(context->streams[audioStream], soundCodec);
  if (audio == nullptr) audioStream = -1;
  if (!DecodeNext()) return false;
  picture = std::move(next);
  pictureAt = nextAt;
  haveNext = DecodeNext();
  return true;
}

bool VideoFile::Impl::DecodeNext() {
  for (;;) {
    const int received = Av().avcodec_receive_frame(video.get(), frame.get());
    if (received == 0) {
      const bool taken = TakePicture(*frame);
      Av().av_frame_unref(frame.get());
      if (taken) return true;
    } else if (received != AVERROR(EAGAIN) || !Feed()) {
      return false;
    }
  }
}

bool VideoFile::Impl::Feed() {
  if (flushed) return false;
  if (Av().av_read_frame(format.get(), packet.get()) < 0) {
    // The end of the file, or a part that cannot be read: what the decoders hold still plays.
    flushed = true;
    Av().avcodec_send_packet(video.get(), nullptr);
    if (audio != nullptr) DecodeSound(nullptr);
    return true;
  }
  if (packet->stream_index == videoStream) Av().avcodec_send_packet(video.get(), packet.get());
  else if (packet->stream_index == audioStream) DecodeSound(packet.get());
  Av().av_packet_unref(packet.get());
  return true;
}

// The frame converted to the video's size (a damaged stream may change its size midway) with its time; a
// frame that cannot be converted is passed over.
bool VideoFile::Impl::TakePicture(const AVFrame& f) {
  if (!SideFits(f.width) || !SideFits(f.height) || f.format < 0) return false;
  SwsContext* cached = Av().sws_getCachedContext(scale.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                            width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  scale.reset(cached);
  if (cached == nullptr) return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
  const int strides[4] = {width * 4, 0, 0, 0};
  if (Av().sws_scale(cached, f.data, f.linesize, 0, f.height, planes, strides) <= 0) return false;
  for (uint32_t& p : pixels) p |= 0xFF000000u;  // BGRA in memory is 0xAARRGGBB; the video is opaque
  const bool first = origin == AV_NOPTS_VALUE && !picture.Exists() && !haveNext;
  const int64_t previous = haveNext ? nextAt : pictureAt;
  int64_t at = previous + frameMicros;
  const int64_t stamp = f.best_effort_timestamp;
  if (stamp != AV_NOPTS_VALUE) {
    if (origin == AV_NOPTS_VALUE) origin = stamp;
    at = Av().av_rescale_q(stamp - origin, format->streams[videoStream]->time_base, kMicroseconds);
  }
  // Times of a damaged file neither go back nor leap far ahead.
  next = CBitmap32(width, height, std::move(pixels));
  nextAt = first ? 0 : std::clamp(at, previous, previous + kMaxPictureGap);
  return true;
}

void VideoFile::Impl::DecodeSound(const AVPacket* p) {
  if (Av().avcodec_send_packet(audio.get(), p) < 0) return;
  while (Av().avcodec_receive_frame(audio.get(), soundFrame.get()) == 0) {
    Resample(*soundFrame);
    Av().av_frame_unref(soundFrame.get());
  }
}

// The sound frame as stereo floats at the output's rate, appended to what waits to be taken; the oldest goes
// when too much waits.
void VideoFile::Impl::Resample(const AVFrame& f) {
  if (f.sample_rate <= 0 || f.ch_layout.nb_channels <= 0 || f.nb_samples <= 0) return;
  if (resample == nullptr || f.format != soundFormat || f.sample_rate != soundRate ||
      Av().av_channel_layout_compare(&f.ch_layout, &soundLayout) != 0) {
    resample.reset();
    SwrContext* made = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // This version of the library takes the layouts it only reads as modifiable.
    auto* from = const_cast<AVChannelLayout*>(&f.ch_layout);
    const int set = Av().swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, AudioOutput::kSampleRate, from,
                                        static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
    resample.reset(made);
    if (set < 0 || Av().swr_init(made) < 0) return resample.reset();
    soundFormat = f.format;
    soundRate = f.sample_rate;
    Av().av_channel_layout_uninit(&soundLayout);
    if (Av().av_channel_layout_copy(&soundLayout, &f.ch_layout) < 0) return resample.reset();
  }
  const int room = Av().swr_get_out_samples(resample.get(), f.nb_samples);
  if (room <= 0) return;
  const size_t had = sound.size();
  sound.resize(had + static_cast<size_t>(room) * 2);
  uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + had);
  const int made = Av().swr_convert(resample.get(), &out, room, const_cast<const uint8_t**>(f.extended_data), f.nb_samples);
  sound.resize(had + static_cast<size_t>(std::max(made, 0)) * 2);
  const size_t limit = static_cast<size_t>(kMaxVideoSoundSeconds) * AudioOutput::kSampleRate * 2;
  if (sound.size() > limit) sound.erase(sound.begin(), sound.end() - static_cast<std::ptrdiff_t>(limit));
}

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::Open(const std::string& path) {
  if (VideoLibraries() == nullptr) return nullptr;  // without the libraries no file can be decoded
  // A damaged file is the caller's to report, in the game's terms, not the library's on standard error.
  Av().av_log_set_level(AV_LOG_QUIET);
  auto impl = std::make_unique<Impl>();
  if (impl->frame == nullptr || impl->soundFrame == nullptr || impl->packet == nullptr || !impl->Start(path))
    return nullptr;
  return std::unique_ptr<VideoFile>(new VideoFile(std::move(impl)));
}

int VideoFile::Width() const { return impl_->width; }
int VideoFile::Height() const { return impl_->height; }
const CBitmap32& VideoFile::Picture() const { return impl_->picture; }

bool VideoFile::Advance(int64_t microseconds) {
  Impl& v = *impl_;
  while (v.haveNext && v.nextAt <= microseconds) {
    v.picture = std::move(v.next);
    v.pictureAt = v.nextAt;
    v.haveNext = v.DecodeNext();
  }
  return v.haveNext || microseconds < v.pictureAt + v.frameMicros;
}

std::vector<float> VideoFile::TakeSound() { return std::exchange(impl_->sound, {}); }
