#include "AviFile.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace lumo {
namespace {

// How often at the most the headers' frame counts wait for an update while a file is written.
constexpr std::chrono::seconds kCountEvery{1};

QString errorText(int averror) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(averror, text.data(), text.size());
  return QString::fromLocal8Bit(text.data());
}

AviError failure(AviStep step, uint32_t code, const QString& reason = {}) {
  return {step, code, reason};
}

// The quality 0..10000 as a quantiser 31..2 (lower is finer) and as a rate factor 51..10.
int quantiserFor(int quality) {
  return 2 + (kMaxQuality - quality) * 29 / kMaxQuality;
}
double rateFactorFor(int quality) {
  return 10.0 + (kMaxQuality - quality) * 41.0 / kMaxQuality;
}

// One 32-bit field of a header chunk: its offset behind the chunk's four-character code and size.
struct HeaderField {
  std::string_view chunk;
  int offset;
};

// Writes `value` into every field found in the file's first 4 KiB, where the headers are; `keepLarger`
// leaves a field that already holds more.
void setHeaderFields(const QString& path, std::initializer_list<HeaderField> fields, uint32_t value,
                     bool keepLarger) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  std::array<char, 4096> head{};
  const ssize_t length = ::pread(fd, head.data(), head.size(), 0);
  const std::string_view text(head.data(), size_t(std::max<ssize_t>(length, 0)));
  for (const auto& [chunk, offset] : fields) {
    const size_t at = text.find(chunk);
    const size_t position = at + 8 + size_t(offset);
    if (at == std::string_view::npos || position + 4 > text.size()) continue;
    uint32_t stored = 0;
    std::memcpy(&stored, text.data() + position, 4);  // the file and this machine are little-endian
    const uint32_t written = keepLarger ? std::max(stored, value) : value;
    if (::pwrite(fd, &written, 4, off_t(position)) != 4) break;
  }
  ::close(fd);
}

// The suggested buffer sizes of the main header and of the first stream header. At open they become
// the frame's image size; at close they stay larger when the muxer found a larger sample.
void setSuggestedBuffer(const QString& path, uint32_t bytes, bool keepLarger) {
  setHeaderFields(path, {{"avih", 28}, {"strh", 36}}, bytes, keepLarger);
}

// The frame counts of the main header, the stream header and the extended header. The muxer writes them
// only when it closes the file; kept current while the file grows, a file cut short by a kill or a full
// disk still tells every player how long it is.
void setFrameCounts(const QString& path, int64_t frames) {
  setHeaderFields(path, {{"avih", 16}, {"strh", 32}, {"dmlh", 0}}, uint32_t(frames), false);
}

}  // namespace

QString aviErrorMessage(const AviError& error) {
  QString message;
  switch (error.step) {
    case AviStep::None:
      return {};
    case AviStep::OpenFile:
      message = QString::asprintf("Open avi file failed(0x%08X:%d)", error.code, 0);
      break;
    case AviStep::CreateStream:
      message = QString::asprintf("Create stream failed(0x%08X:%d)", error.code, 0);
      break;
    case AviStep::MakeCompressed:
      message = QString::asprintf("Make compress stream failed(0x%08X:%d)", error.code, 0);
      break;
    case AviStep::SetFormat:
      if (error.code == AVIERR_UNSUPPORTED) {
        message = "Unsupport compressed format";
      } else if (error.code == AVIERR_BADFORMAT) {
        message = "Bad compresse format";
      } else {
        message = QString::asprintf("Set stream format failed(0x%08X:%d)", error.code, 0);
      }
      break;
    case AviStep::Write:
      message = QString::asprintf("Write avi file failed(0x%08X:%d)", error.code, 0);
      break;
    case AviStep::Close:
      message = QString::asprintf("Close avi file failed(0x%08X:%d)", error.code, 0);
      break;
  }
  return error.reason.isEmpty() ? message : message + '\n' + error.reason;
}

struct AviFile::Codec {
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* encoder = nullptr;
  SwsContext* converter = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  // The frame as the converter reads it: its vector code reads a little past the end of a row, which for
  // the frame's last row would be past the end of its buffer.
  std::vector<uint8_t> paddedFrame;
  int quality = 0;  // in the codec library's units, 0 when the encoder takes none

  ~Codec() {
    av_packet_free(&packet);
    av_frame_free(&picture);
    sws_freeContext(converter);
    avcodec_free_context(&encoder);
    if (format) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

AviFile::AviFile() = default;

AviFile::~AviFile() {
  close();
}

bool AviFile::isOpen() const {
  return codec_ != nullptr;
}

AviError AviFile::writeFailure(AviStep step, int averror) const {
  const int systemError = codec_ && codec_->format->pb ? codec_->format->pb->error : 0;
  return failure(step, AVIERR_FILEWRITE, errorText(systemError < 0 ? systemError : averror));
}

AviError AviFile::open(const QString& path, int width, int height, int framesPerSecond,
                       const CompressOptions& options) {
  close();
  av_log_set_level(AV_LOG_QUIET);  // every failure is reported to the user through the result
  auto codec = std::make_unique<Codec>();
  const QByteArray name = QFile::encodeName(path);
  if (avformat_alloc_output_context2(&codec->format, nullptr, "avi", name.constData()) < 0) {
    return failure(AviStep::OpenFile, AVIERR_MEMORY);
  }
  if (const int opened = avio_open(&codec->format->pb, name.constData(), AVIO_FLAG_WRITE); opened < 0) {
    return failure(AviStep::OpenFile, AVIERR_FILEOPEN, errorText(opened));
  }

  codec->stream = avformat_new_stream(codec->format, nullptr);
  if (!codec->stream || framesPerSecond <= 0 || width <= 0 || height <= 0) {
    return failure(AviStep::CreateStream, AVIERR_MEMORY);
  }
  codec->stream->time_base = {1, framesPerSecond};
  codec->stream->avg_frame_rate = {framesPerSecond, 1};

  const Compressor* compressor = findCompressor(options.handler);
  const AVCodec* encoder = compressor ? avcodec_find_encoder_by_name(compressor->encoder) : nullptr;
  if (!encoder || !(codec->encoder = avcodec_alloc_context3(encoder))) {
    return failure(AviStep::MakeCompressed, AVIERR_NOCOMPRESSOR);
  }

  AVCodecContext& context = *codec->encoder;
  context.width = width;
  context.height = height;
  context.pix_fmt = av_get_pix_fmt(compressor->pixelFormat);
  context.time_base = {1, framesPerSecond};
  context.framerate = {framesPerSecond, 1};
  context.max_b_frames = 0;  // one sample out for every frame in, in order
  context.thread_count = 1;  // the recorder's own thread encodes; the preview keeps the other core
  if (compressor->scale == QualityScale::Quantiser) {
    context.flags |= AV_CODEC_FLAG_QSCALE;
    codec->quality = FF_QP2LAMBDA * quantiserFor(options.quality);
    context.global_quality = codec->quality;
  } else if (compressor->scale == QualityScale::RateFactor) {
    av_opt_set_double(context.priv_data, "crf", rateFactorFor(options.quality), 0);
    av_opt_set(context.priv_data, "preset", "veryfast", 0);
    av_opt_set(context.priv_data, "tune", "zerolatency", 0);
  }
  if (const int opened = avcodec_open2(&context, encoder, nullptr); opened < 0) {
    return failure(AviStep::SetFormat, AVIERR_UNSUPPORTED, errorText(opened));
  }
  avcodec_parameters_from_context(codec->stream->codecpar, &context);
  if (options.handler == kMsvcHandler) codec->stream->codecpar->codec_tag = kMsvcHandler;

  codec->converter = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, context.pix_fmt,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
  codec->picture = av_frame_alloc();
  codec->packet = av_packet_alloc();
  if (!codec->converter || !codec->picture || !codec->packet)
    return failure(AviStep::SetFormat, AVIERR_MEMORY);
  codec->picture->format = context.pix_fmt;
  codec->picture->width = width;
  codec->picture->height = height;
  if (av_frame_get_buffer(codec->picture, 0) < 0) return failure(AviStep::SetFormat, AVIERR_MEMORY);

  codec_ = std::move(codec);
  path_ = path;
  imageSize_ = frameHeader(width, height).sizeImage;
  framesPerSecond_ = framesPerSecond;
  framesWritten_ = samplesWritten_ = countedSamples_ = 0;
  countedAt_ = std::chrono::steady_clock::now();
  const int header = avformat_write_header(codec_->format, nullptr);
  avio_flush(codec_->format->pb);
  if (header < 0 || codec_->format->pb->error < 0) {
    const AviError error = writeFailure(AviStep::SetFormat, header);
    codec_.reset();
    return error;
  }
  completeBytes_ = avio_tell(codec_->format->pb);
  broken_ = false;
  setSuggestedBuffer(path_, imageSize_, false);
  return {};
}

AviError AviFile::write(const FrameView& frame) {
  if (!codec_) return failure(AviStep::Write, AVIERR_FILEWRITE);
  AVFrame& picture = *codec_->picture;
  if (frame.width != picture.width || frame.height != picture.height) {
    return failure(AviStep::Write, AVIERR_BADFORMAT);
  }
  if (const int writable = av_frame_make_writable(&picture); writable < 0) {
    return failure(AviStep::Write, AVIERR_MEMORY, errorText(writable));
  }
  // Bottom-up rows: start at the last row and step backwards.
  const int rowBytes = frame.width * 3;
  const size_t frameBytes = size_t(frame.height) * rowBytes;
  std::vector<uint8_t>& padded = codec_->paddedFrame;
  padded.resize(frameBytes + AV_INPUT_BUFFER_PADDING_SIZE);
  std::memcpy(padded.data(), frame.pixels, frameBytes);
  const uint8_t* source[1] = {padded.data() + frameBytes - rowBytes};
  const int sourceStride[1] = {-rowBytes};
  sws_scale(codec_->converter, source, sourceStride, 0, frame.height, picture.data, picture.linesize);
  picture.pts = framesWritten_;  // a frame that failed is never counted, so its time is used again
  picture.quality = codec_->quality;
  if (const int sent = avcodec_send_frame(codec_->encoder, &picture); sent < 0) {
    return failure(AviStep::Write, AVIERR_BADFORMAT, errorText(sent));
  }
  const AviError error = drainPackets();
  if (!error) ++framesWritten_;
  return error;
}

AviError AviFile::drainPackets() {
  AVPacket* packet = codec_->packet;
  while (true) {
    const int received = avcodec_receive_packet(codec_->encoder, packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
    if (received < 0) return failure(AviStep::Write, AVIERR_BADFORMAT, errorText(received));
    av_packet_rescale_ts(packet, codec_->encoder->time_base, codec_->stream->time_base);
    packet->stream_index = codec_->stream->index;
    const int written = av_write_frame(codec_->format, packet);
    av_packet_unref(packet);
    // Straight to the disk: a file cut short still holds every frame written before.
    avio_flush(codec_->format->pb);
    if (written < 0 || codec_->format->pb->error < 0) {
      broken_ = true;
      return writeFailure(AviStep::Write, written);
    }
    completeBytes_ = avio_tell(codec_->format->pb);
    ++samplesWritten_;
    countFrames(false);
  }
}

void AviFile::countFrames(bool now) {
  const auto time = std::chrono::steady_clock::now();
  const bool due = samplesWritten_ - countedSamples_ >= framesPerSecond_ || time - countedAt_ >= kCountEvery;
  if (!now && !due) return;
  setFrameCounts(path_, samplesWritten_);
  countedSamples_ = samplesWritten_;
  countedAt_ = time;
}

AviError AviFile::close() {
  if (!codec_) return {};
  AviError error;
  if (broken_) {
    // The disk took part of a sample: the file ends after the last whole one, without an index, which
    // readers rebuild from the samples.
    avio_closep(&codec_->format->pb);
    codec_.reset();
    if (::truncate(QFile::encodeName(path_).constData(), off_t(completeBytes_)) != 0) {
      error = failure(AviStep::Close, AVIERR_FILEWRITE, errorText(AVERROR(errno)));
    }
    countFrames(true);
  } else {
    if (avcodec_send_frame(codec_->encoder, nullptr) >= 0) error = drainPackets();
    const int trailer = av_write_trailer(codec_->format);
    const int ioError = codec_->format->pb->error;
    const int closed = avio_closep(&codec_->format->pb);
    if (!error && (trailer < 0 || ioError < 0 || closed < 0)) {
      error = failure(AviStep::Close, AVIERR_FILEWRITE,
                      errorText(ioError < 0 ? ioError : std::min(trailer, closed)));
    }
    codec_.reset();
  }
  setSuggestedBuffer(path_, imageSize_, true);
  return error;
}

}  // namespace lumo
