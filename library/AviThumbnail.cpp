// Video thumbnails: the first frame of the first video stream of an AVI file, decoded with the FFmpeg
// libraries. Only the AVI demuxer is tried, so other containers are refused rather than probed.
#include "Thumbnail.h"

#include "MediaInput.h"
#include "ReadDeadline.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace lumo {
namespace {

// A damaged file may hold no decodable picture; stop looking after this many packets.
constexpr int kMostPackets = 256;
// Size of the read buffer handed to FFmpeg; allocated with av_malloc, because FFmpeg frees or
// replaces this buffer itself.
constexpr int kIoBufferSize = 64 * 1024;

// avformat_close_input also frees the context; with AVFMT_FLAG_CUSTOM_IO set, it leaves the
// AVIOContext to IoCloser.
struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct IoCloser {
  void operator()(AVIOContext* io) const {
    // The context's current buffer is freed, not the one first allocated, since FFmpeg may have
    // swapped it.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

// Reading from bytes in memory, for callers that hold the file already. FFmpeg asks no interrupt callback
// for reads of its callers' own, so the reads check the deadline themselves.
struct MemoryFile {
  // The whole file; reads and seeks move `position` within it and never past its end.
  std::span<const uint8_t> bytes;
  const ReadDeadline& deadline;
  size_t position = 0;

  // Copies at most `size` bytes from `position` and advances it. With 100 bytes, position 96 and
  // size 64, four bytes come back, position becomes 100, and the next call returns AVERROR_EOF.
  static int read(void* opaque, uint8_t* buffer, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    if (file->deadline.passed()) return AVERROR_EXIT;
    const size_t left = file->bytes.size() - file->position;
    if (left == 0) return AVERROR_EOF;
    const size_t count = std::min(left, size_t(size));
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return int(count);
  }
  // Returns the new position or -1. AVSEEK_SIZE reports the length without moving. The
  // AVSEEK_FORCE bit is ignored. On 100 bytes, SEEK_END with offset -10 gives 90. A target of
  // exactly 100 is allowed, 101 or below 0 is refused.
  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const int64_t size = int64_t(file->bytes.size());
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return size;
      case SEEK_SET:
        break;
      case SEEK_CUR:
        target += int64_t(file->position);
        break;
      case SEEK_END:
        target += size;
        break;
      default:
        return -1;
    }
    if (target < 0 || target > size) return -1;
    file->position = size_t(target);
    return target;
  }
};

const AVInputFormat* aviFormat() {
  // Initialised once, on first use; logging is silenced for the whole process at the same moment.
  static const AVInputFormat* format = [] {
    av_log_set_level(AV_LOG_QUIET);  // the program writes no diagnostics
    return av_find_input_format("avi");
  }();
  return format;
}

// Converts the decoded frame at its own size (point sampling, no scaling) into BGRA bytes written
// straight into the image's rows. A size beyond the thumbnail buffer, a pixel format the scaler
// refuses, or fewer rows converted than the frame has gives a null image.
QImage toImage(const AVFrame& frame) {
  if (!fitsThumbBuffer(frame.width, frame.height)) return {};
  SwsContext* scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                      frame.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) return {};
  QImage image(frame.width, frame.height, QImage::Format_RGB32);
  uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
  int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
  const int rows = sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  sws_freeContext(scaler);
  return rows == frame.height ? image : QImage();
}

QImage firstFrame(AVFormatContext& format) {
  if (avformat_find_stream_info(&format, nullptr) < 0) return {};
  const int stream = av_find_best_stream(&format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) return {};
  const AVCodecParameters* parameters = format.streams[stream]->codecpar;
  // Checked here from the stream header before a decoder is opened, and again on the decoded frame
  // in toImage.
  if (!fitsThumbBuffer(parameters->width, parameters->height)) return {};
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) return {};
  std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0) return {};
  decoder->thread_count = 1;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return {};
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  if (!packet || !frame) return {};
  // Each pass reads one packet, so packets of other streams also count toward kMostPackets. When
  // reading ends, a null packet drains the decoder and one last frame is asked for before giving
  // up.
  for (int read = 0; read < kMostPackets; ++read) {
    const bool ended = av_read_frame(&format, packet.get()) < 0;
    if (!ended && packet->stream_index != stream) {
      av_packet_unref(packet.get());
      continue;
    }
    const int sent = avcodec_send_packet(decoder.get(), ended ? nullptr : packet.get());
    av_packet_unref(packet.get());
    // A packet the decoder rejects is dropped; EAGAIN still goes on to receive, which frees the
    // decoder's input. After the end, receive is tried even if the drain was refused.
    if (sent < 0 && sent != AVERROR(EAGAIN) && !ended) continue;
    if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) return toImage(*frame);
    if (ended) break;
  }
  return {};
}

}  // namespace

QImage decodeAviThumbnail(std::span<const uint8_t> file) {
  // An empty span is refused before anything is allocated.
  if (file.empty()) return {};
  ReadDeadline deadline;
  MemoryFile memory{file, deadline};
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return {};
  std::unique_ptr<AVIOContext, IoCloser> io(
      avio_alloc_context(buffer, kIoBufferSize, 0, &memory, &MemoryFile::read, nullptr, &MemoryFile::seek));
  // If the context could not be made, FFmpeg never took the buffer, so it is freed here.
  if (!io) {
    av_free(buffer);
    return {};
  }
  AVFormatContext* context = avformat_alloc_context();
  // From here on `io` owns the buffer and frees it on every return.
  if (!context) return {};
  context->pb = io.get();
  context->flags |= AVFMT_FLAG_CUSTOM_IO;
  deadline.guard(*context);
  if (avformat_open_input(&context, nullptr, aviFormat(), nullptr) < 0) return {};  // frees the context
  // Declared after `io`, so it is destroyed first, while the AVIOContext it reads through is still
  // alive.
  FormatPtr format(context);
  return firstFrame(*format);
}

QImage readAviThumbnail(const QString& path) {
  AVFormatContext* context = avformat_alloc_context();
  if (!context) return {};
  ReadDeadline deadline;
  deadline.guard(*context);
  if (openMediaInput(context, path, aviFormat(), nullptr) < 0) return {};
  FormatPtr format(context);
  return firstFrame(*format);
}

}  // namespace lumo
