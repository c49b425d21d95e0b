// The functions of the video libraries that the video reader calls, loaded when a video is first opened.
// Linked in, those libraries and the many libraries they need would be loaded and relocated at every start
// of the runner (tens of milliseconds, more than most games take to start), for the few games that show a
// video.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#define RUNNER_VIDEO_FUNCTIONS(X)                                                                                 \
  X(avformat_open_input) X(avformat_find_stream_info) X(avformat_close_input) X(av_find_best_stream)              \
  X(av_read_frame) X(avcodec_alloc_context3) X(avcodec_parameters_to_context) X(avcodec_open2)                    \
  X(avcodec_free_context) X(avcodec_send_packet) X(avcodec_receive_frame) X(av_frame_alloc) X(av_frame_free)      \
  X(av_frame_unref) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_dict_set) X(av_dict_free)        \
  X(av_rescale) X(av_rescale_q) X(av_log_set_level) X(av_channel_layout_compare) X(av_channel_layout_copy)        \
  X(av_channel_layout_uninit) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext) X(swr_alloc_set_opts2)      \
  X(swr_init) X(swr_convert) X(swr_get_out_samples) X(swr_free)

struct RVideoLibraries {
#define RUNNER_VIDEO_POINTER(name) decltype(&::name) name = nullptr;
  RUNNER_VIDEO_FUNCTIONS(RUNNER_VIDEO_POINTER)
#undef RUNNER_VIDEO_POINTER
};

// The functions, the libraries loaded on the first call; nullptr when a library or one of the functions is
// missing, and then no video can be opened.
const RVideoLibraries* VideoLibraries();
