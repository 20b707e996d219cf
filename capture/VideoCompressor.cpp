/*
 * Lists the encoders a recording may use and checks each against the linked libavcodec. An entry
 * counts as available only when an encoder of that name exists and accepts its pixel format. The
 * option builders turn a chosen entry and a quality into CompressOptions marked valid, falling
 * back to Microsoft Video 1.
 */
#include "VideoCompressor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace lumo {
namespace {

bool encoderWorksHere(const Compressor& compressor) {
  const AVCodec* codec = avcodec_find_encoder_by_name(compressor.encoder);
  if (!codec) return false;
  const AVPixelFormat wanted = av_get_pix_fmt(compressor.pixelFormat);
  // An encoder that lists no pixel formats is accepted for any format name libavutil knows.
  if (!codec->pix_fmts) return wanted != AV_PIX_FMT_NONE;
  for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
    if (*format == wanted) return true;
  }
  return false;
}

}  // namespace

const std::vector<Compressor>& knownCompressors() {
  // Order matters: defaultCompressOptions takes the first entry, and availableCompressors keeps
  // this order.
  static const std::vector<Compressor> known{
      {kMsvcHandler, "msvideo1", "Microsoft Video 1", "rgb555le", QualityScale::None, 7500},
      {fourCC("cvid"), "cinepak", "Cinepak Codec by Radius", "rgb24", QualityScale::None, 10000},
      {fourCC("MJPG"), "mjpeg", "Motion JPEG", "yuvj420p", QualityScale::Quantiser, 7500},
      {fourCC("DIB "), "rawvideo", "Full Frames (Uncompressed)", "bgr24", QualityScale::None, 10000},
      {fourCC("FFV1"), "ffv1", "FFV1 lossless", "bgr0", QualityScale::None, 10000},
      {fourCC("HFYU"), "huffyuv", "Huffyuv lossless", "rgb24", QualityScale::None, 10000},
      {fourCC("ULRG"), "utvideo", "Ut Video lossless", "gbrp", QualityScale::None, 10000},
      {fourCC("FMP4"), "mpeg4", "MPEG-4 Part 2", "yuv420p", QualityScale::Quantiser, 7500},
      {fourCC("H264"), "libx264", "H.264", "yuv420p", QualityScale::RateFactor, 7500},
  };
  return known;
}

std::vector<Compressor> availableCompressors() {
  std::vector<Compressor> available;
  std::ranges::copy_if(knownCompressors(), std::back_inserter(available), encoderWorksHere);
  return available;
}

const Compressor* findCompressor(uint32_t handler) {
  for (const Compressor& compressor : knownCompressors()) {
    // A known handler whose encoder is missing here yields null.
    if (compressor.handler == handler) return encoderWorksHere(compressor) ? &compressor : nullptr;
  }
  return nullptr;
}

CompressOptions compressOptionsFor(const Compressor& compressor, int quality) {
  CompressOptions options;
  options.type = kCompressorType;
  options.handler = compressor.handler;
  // 12000 becomes 10000 and -5 becomes 0; key-frame spacing and rate stay 0.
  options.quality = std::clamp(quality, 0, kMaxQuality);
  options.flags = CompressOptions::kValid;
  return options;
}

CompressOptions defaultCompressOptions() {
  const Compressor& msvc = knownCompressors().front();
  return compressOptionsFor(msvc, msvc.defaultQuality);
}

CompressOptions quickCompressOptions(QSize frameSize) {
  const Compressor* motionJpeg = findCompressor(fourCC("MJPG"));
  // A 64-bit area: 1280 x 720 is 921600 pixels, above 414720, so it gets Motion JPEG when that
  // encoder exists; 640 x 480 keeps Video 1.
  if (int64_t(frameSize.width()) * frameSize.height() <= 720 * 576 || !motionJpeg)
    return defaultCompressOptions();
  return compressOptionsFor(*motionJpeg, motionJpeg->defaultQuality);
}

}  // namespace lumo
