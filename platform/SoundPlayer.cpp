/*
 * Plays the program's WAV resources on one background thread. playSound reports the id to the
 * observer, reads the embedded file, parses it into 16-bit PCM and queues it for a Player. The
 * Player opens the ALSA default device once per sound. It is created on the first playSound call
 * and stopped, with its thread joined, at program exit.
 */
#include "SoundPlayer.h"

#include "LittleEndian.h"

#include <QFile>

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lumo {
namespace {

struct Pcm {
  int rate = 0;
  int channels = 0;
  QByteArray samples;  // signed 16-bit little-endian
};

// The PCM data of a canonical 16-bit WAV file; empty when the file is anything else.
Pcm readWav(const QByteArray& wav) {
  Pcm pcm;
  // 44 bytes is the smallest canonical header; chunks follow from offset 12.
  if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return pcm;
  qsizetype at = 12;
  int bits = 0;
  while (at + 8 <= wav.size()) {
    const QByteArray id = wav.mid(at, 4);
    LittleEndianReader sizeReader(wav.mid(at + 4, 4));
    const uint32_t size = sizeReader.take<uint32_t>();
    if (id == "fmt " && size >= 16) {
      LittleEndianReader format(wav.mid(at + 8, 16));
      const uint16_t tag = format.take<uint16_t>();
      pcm.channels = format.take<uint16_t>();
      pcm.rate = int(format.take<uint32_t>());
      format.take<uint32_t>();
      format.take<uint16_t>();
      bits = format.take<uint16_t>();
      // Only format tag 1, uncompressed PCM, is accepted.
      if (tag != 1) return {};
    } else if (id == "data") {
      pcm.samples = wav.mid(at + 8, qsizetype(size));
    }
    // RIFF pads odd-sized chunks with one byte, which this step skips.
    at += 8 + qsizetype(size) + (size & 1);
  }
  // A file with a good format but no data chunk passes with empty samples, which playSound then
  // drops.
  return bits == 16 && pcm.channels > 0 && pcm.rate > 0 ? pcm : Pcm{};
}

// ALSA's error messages are routed here and dropped, so a missing device writes nothing to stderr.
void silence(const char*, int, const char*, int, const char*, ...) {}

// One thread plays the sounds one after another; the program never waits for it.
class Player {
 public:
  Player() : thread_([this] { run(); }) {}
  ~Player() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void enqueue(Pcm pcm) {
    {
      std::lock_guard lock(mutex_);
      // At most four sounds wait; any further ones are dropped, not queued.
      if (queue_.size() < 4) queue_.push_back(std::move(pcm));
    }
    wake_.notify_all();
  }

 private:
  void run() {
    snd_lib_error_set_handler(silence);
    while (true) {
      Pcm pcm;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping wins over waiting sounds, which are discarded.
        if (stopping_) return;
        pcm = std::move(queue_.front());
        queue_.pop_front();
      }
      play(pcm);
    }
  }
  static void play(const Pcm& pcm) {
    snd_pcm_t* device = nullptr;
    if (snd_pcm_open(&device, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    // The 1 lets ALSA resample, and 200000 is the latency in microseconds.
    if (snd_pcm_set_params(device, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           unsigned(pcm.channels), unsigned(pcm.rate), 1, 200000) == 0) {
      // Bytes divided by two bytes per sample per channel. A two-beep resource of 3968 mono
      // samples is 7936 bytes, so 3968 frames.
      const snd_pcm_uframes_t frames = snd_pcm_uframes_t(pcm.samples.size() / (2 * pcm.channels));
      // writei hands the frames over and drain waits until they have played, so sounds never
      // overlap.
      if (snd_pcm_writei(device, pcm.samples.constData(), frames) >= 0) snd_pcm_drain(device);
    }
    snd_pcm_close(device);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pcm> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

std::function<void(int)>& soundObserver() {
  static std::function<void(int)> observer;
  return observer;
}

}  // namespace

void setSoundObserver(std::function<void(int)> observer) {
  soundObserver() = std::move(observer);
}

void playSound(int id) {
  // The observer sees the id even when the sound then cannot be played.
  if (soundObserver()) soundObserver()(id);
  // Constructed, and its thread started, on the first call only.
  static Player player;
  QFile file(QString(":/res/sounds/%1.wav").arg(id));
  if (!file.open(QIODevice::ReadOnly)) return;
  Pcm pcm = readWav(file.readAll());
  if (!pcm.samples.isEmpty()) player.enqueue(std::move(pcm));
}

}  // namespace lumo
