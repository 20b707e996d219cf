#pragma once

#include "FileStamp.h"
#include "ThumbnailStore.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

enum class MediaKind { Picture, Video };

// Makes thumbnails on a thread of its own, so that a slow or damaged file never holds up the window: each
// comes from the shared thumbnail cache when that has it, else it is decoded and kept there (or remembered
// as failed). Only the newest request counts: files asked for earlier and not yet started are dropped, as
// they have scrolled out of view.
class ThumbnailWorker {
 public:
  struct Job {
    QString path;
    FileStamp stamp;
    MediaKind kind = MediaKind::Picture;
  };
  // A thumbnail stretched to the cell, or a null image when the file cannot be decoded.
  struct Made {
    Job job;
    QImage thumbnail;
  };

  // `ready` is called on the worker's thread whenever a thumbnail is made; takeMade() then hands it over.
  ThumbnailWorker(ThumbnailStore store, std::function<void()> ready);
  // Gives up the file being decoded and waits for the thread.
  ~ThumbnailWorker();
  ThumbnailWorker(const ThumbnailWorker&) = delete;
  ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

  // Replaces the files waiting with `jobs`, in this order, for cells of this size.
  void request(std::vector<Job> jobs, QSize cell);
  std::vector<Made> takeMade();
  // Files decoded (not found in the cache) since the start.
  int decodeCount() const { return decodes_; }

 private:
  void run();
  QImage make(const Job& job, QSize cell);

  ThumbnailStore store_;
  std::function<void()> ready_;
  std::vector<Made> made_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  Job current_;  // the file being made
  QSize cell_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> decodes_ = 0;
  std::thread thread_;
};

}  // namespace lumo
