/*
 * Encodes a short test video with libavformat and libavcodec. Write picks the container from the
 * path's extension, opens the picture encoder and, if asked, a PCM sound encoder, each with its
 * stream, and only then opens the file and writes the header. For each colour it sends one solid
 * picture and, when sound is on, a matching stretch of tone, then flushes both encoders and writes
 * the trailer. Encode is the shared step that moves packets from an encoder into the file. The
 * destructor frees whatever was made, so any failing step just returns false.
 */
#include "support/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>

namespace {

// The Y, Cb and Cr of a colour 0xRRGGBB (studio range).
void ToYuv(uint32_t rgb, uint8_t yuv[3]) {
  // Channels are scaled to 0..1 for the studio-range formula; white gives Y 16 + 219 = 235 and Cb,
  // Cr 128.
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
    // The file is closed only if avio_open got that far; the format context is freed either way.
    if (out_ != nullptr && out_->pb != nullptr) avio_closep(&out_->pb);
    avformat_free_context(out_);
  }

  bool Write(const std::string& path, const RVideoFormat& format, const std::vector<uint32_t>& colours) {
    if (avformat_alloc_output_context2(&out_, nullptr, nullptr, path.c_str()) < 0) return false;
    // The streams must exist before the header is written, since the header lists them.
    if (!OpenVideo(format.encoder) || (format.sound && !OpenSound())) return false;
    if (avio_open(&out_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out_, nullptr) < 0)
      return false;
    // Index i is the picture's pts in 1/25 s units and, multiplied by the samples per picture, the
    // sound's pts.
    for (size_t i = 0; i < colours.size(); ++i) {
      if (!SendPicture(colours[i], static_cast<int64_t>(i))) return false;
      if (format.sound && !SendSound(static_cast<int64_t>(i))) return false;
    }
    // A null frame makes each encoder hand out its buffered packets before the trailer.
    if (!Encode(video_, videoStream_, nullptr) || (format.sound && !Encode(audio_, soundStream_, nullptr)))
      return false;
    return av_write_trailer(out_) == 0;
  }

 private:
  static constexpr int kWidth = kTestVideoWidth, kHeight = kTestVideoHeight, kRate = kTestVideoRate;
  static constexpr int kSoundRate = 22050;

  AVStream* AddStream(AVCodecContext* c) {
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVStream* stream = avformat_new_stream(out_, nullptr);
    // Copying the parameters after the encoder is opened carries its extradata into the stream.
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
    // A group of one makes every picture a key frame.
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
      // In 4:2:0 the two chroma planes have half the rows; each row is filled across its whole
      // linesize, padding included.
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
    // 22050 / 25 = 882 samples per picture, so the sound lasts as long as the pictures.
    f->nb_samples = kSoundRate / kRate;
    av_channel_layout_copy(&f->ch_layout, &audio_->ch_layout);
    bool ok = av_frame_get_buffer(f, 0) == 0;
    auto* samples = reinterpret_cast<int16_t*>(f->data[0]);
    for (int i = 0; ok && i < f->nb_samples; ++i) {
      // A step of 0.1 radian per sample gives about 22050 * 0.1 / 2π ≈ 351 Hz.
      const auto v = static_cast<int16_t>(8000 * std::sin(i * 0.1));
      // Samples are interleaved left then right, and the right one is half the left.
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
    // A nonzero result means no packet is ready yet, or none is left after a flush; it ends the
    // loop without counting as a failure.
    while (ok && avcodec_receive_packet(c, packet) == 0) {
      // Packets come out in the encoder's time base and are rescaled to the stream's, which the
      // muxer may have changed.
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

}  // namespace

bool WriteTestVideo(const std::string& path, const RVideoFormat& format, const std::vector<uint32_t>& colours) {
  // The encoders' notices (an MPEG buffer size left to its default) are no test's business.
  av_log_set_level(AV_LOG_ERROR);
  return CVideoWriter().Write(path, format, colours);
}
