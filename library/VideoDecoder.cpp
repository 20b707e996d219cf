#include "VideoDecoder.h"

#include "MediaInput.h"
#include "ReadDeadline.h"

#include <QFile>

#include <algorithm>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace lumo {
namespace {

// Pictures beyond this are refused rather than allocated.
constexpr int kMaxSide = 16384;
// Times closer than this are the same instant (they come from rational time bases).
constexpr double kSameInstant = 1e-6;
// A stream that yields nothing but errors this often in a row has ended.
constexpr int kMaxDamagedInARow = 64;

}  // namespace

struct VideoDecoder::Stream {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVFrame* held = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* scaler = nullptr;
  int index = -1;
  double timeBase = 0;
  int64_t startTime = 0;
  double frameInterval = 0;
  double lastSeconds = 0;
  bool draining = false;
  ReadDeadline deadline;  // for the opening, then for each picture

  ~Stream() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&held);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool open(const QString& path) {
    if (!frame || !held || !packet) return false;
    av_log_set_level(AV_LOG_QUIET);  // damaged files are reported to the user, not on the terminal
    format = avformat_alloc_context();
    if (!format) return false;
    deadline.guard(*format);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file",
                0);  // a playlist inside the file reaches nothing else
    const int opened = openMediaInput(format, path, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return false;
    const AVStream* video = format->streams[index];
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, video->codecpar) < 0) return false;
    codec->thread_count = 1;  // the player's worker is the one thread decoding
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    timeBase = av_q2d(video->time_base);
    startTime = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    const AVRational rate = video->avg_frame_rate.num ? video->avg_frame_rate : video->r_frame_rate;
    frameInterval = rate.num ? av_q2d(av_inv_q(rate)) : 0.04;
    return true;
  }

  double duration() const {
    const AVStream* video = format->streams[index];
    if (video->duration != AV_NOPTS_VALUE && video->duration > 0) return double(video->duration) * timeBase;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
      return double(format->duration) / AV_TIME_BASE;
    return 0;
  }

  // The end of the last picture, read from the packets' times without decoding them.
  double scannedDuration() {
    double end = 0;
    int64_t packets = 0;
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) {
        ++packets;
        if (packet->pts != AV_NOPTS_VALUE) {
          const int64_t length = packet->duration > 0 ? packet->duration : 1;
          end = std::max(end, double(packet->pts + length - startTime) * timeBase);
        }
      }
      av_packet_unref(packet);
      deadline.restart();
    }
    return std::max(end, double(packets) * frameInterval);
  }

  // Decodes the next picture into `frame`; false at the end of the stream. Damaged pictures are skipped
  // while good ones follow.
  bool decode() {
    deadline.restart();
    for (int damaged = 0; damaged < kMaxDamagedInARow;) {
      const int received = avcodec_receive_frame(codec, frame);
      if (received == 0) return true;
      if (received == AVERROR_EOF || (draining && received == AVERROR(EAGAIN))) return false;
      if (received != AVERROR(EAGAIN)) {
        ++damaged;
        continue;
      }
      if (av_read_frame(format, packet) < 0) {
        draining = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index == index) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
    return false;
  }

  double secondsOf(const AVFrame* picture) {
    const int64_t pts = picture->best_effort_timestamp;
    lastSeconds = pts == AV_NOPTS_VALUE ? lastSeconds + frameInterval : double(pts - startTime) * timeBase;
    return lastSeconds;
  }

  std::optional<VideoPicture> convert(const AVFrame* picture, double seconds) {
    const int width = picture->width;
    const int height = picture->height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(picture->format), width, height,
                                  AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage image(width, height, QImage::Format_RGB32);
    if (!scaler || image.isNull()) return std::nullopt;
    uint8_t* planes[] = {image.bits()};
    const int strides[] = {int(image.bytesPerLine())};
    if (sws_scale(scaler, picture->data, picture->linesize, 0, height, planes, strides) != height) {
      return std::nullopt;
    }
    return VideoPicture{std::move(image), seconds};
  }
};

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const QString& path) {
  close();
  auto stream = std::make_unique<Stream>();
  if (!stream->open(path)) return false;
  double duration = stream->duration();
  // A recording cut short by a kill or a full disk has no index to tell its length: its packets do.
  if (duration <= 0) {
    Stream scan;
    if (scan.open(path)) duration = scan.scannedDuration();
  }
  stream_ = std::move(stream);
  path_ = path;
  duration_ = duration;
  return true;
}

void VideoDecoder::close() {
  stream_.reset();
  lookahead_.reset();
  duration_ = 0;
}

bool VideoDecoder::isOpen() const {
  return stream_ != nullptr;
}

std::optional<VideoPicture> VideoDecoder::next() {
  if (lookahead_) return std::exchange(lookahead_, std::nullopt);
  if (!stream_ || !stream_->decode()) return std::nullopt;
  const double seconds = stream_->secondsOf(stream_->frame);
  return stream_->convert(stream_->frame, seconds);
}

bool VideoDecoder::rewind(double seconds) {
  lookahead_.reset();
  if (!stream_) return false;
  Stream& stream = *stream_;
  avcodec_flush_buffers(stream.codec);
  stream.draining = false;
  const auto target = int64_t(seconds / stream.timeBase) + stream.startTime;
  stream.deadline.restart();
  if (av_seek_frame(stream.format, stream.index, target, AVSEEK_FLAG_BACKWARD) >= 0) return true;
  // Without an index to seek by (a recording cut short), read again from the beginning.
  const QString path = path_;
  return open(path);
}

std::optional<VideoPicture> VideoDecoder::seekTo(double seconds) {
  if (!rewind(seconds)) return std::nullopt;
  Stream& stream = *stream_;
  av_frame_unref(stream.held);
  double heldSeconds = 0;
  while (stream.decode()) {
    const double at = stream.secondsOf(stream.frame);
    if (at <= seconds + kSameInstant || !stream.held->buf[0]) {
      av_frame_unref(stream.held);
      av_frame_move_ref(stream.held, stream.frame);
      heldSeconds = at;
      if (at <= seconds + kSameInstant) continue;
      break;  // the first picture already lies after the target: it is the one shown
    }
    lookahead_ = stream.convert(stream.frame, at);
    break;
  }
  if (!stream.held->buf[0]) return std::nullopt;
  auto shown = stream.convert(stream.held, heldSeconds);
  av_frame_unref(stream.held);
  return shown;
}

}  // namespace lumo
