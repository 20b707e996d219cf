#include "ThumbnailWorker.h"

#include "ReadDeadline.h"
#include "Thumbnail.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace lumo {
namespace {

constexpr int kBackgroundNice = 10;

// The size asked of the decoders: the cache's thumbnail, which the cell is made from.
const QSize kDecodeBox(ThumbnailStore::kNormalSize, ThumbnailStore::kNormalSize);

QImage decode(const ThumbnailWorker::Job& job) {
  if (job.kind == MediaKind::Video) return readAviThumbnail(job.path);
  if (job.path.right(3).compare("jpg", Qt::CaseInsensitive) == 0)
    return readJpegThumbnail(job.path, kDecodeBox);
  return readBmpThumbnail(job.path, kDecodeBox);
}

}  // namespace

ThumbnailWorker::ThumbnailWorker(ThumbnailStore store, std::function<void()> ready)
    : store_(std::move(store)), ready_(std::move(ready)), thread_([this] { run(); }) {}

ThumbnailWorker::~ThumbnailWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThumbnailWorker::request(std::vector<Job> jobs, QSize cell) {
  {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    for (Job& job : jobs) {
      // The file being made arrives anyway.
      if (job.path != current_.path || !(job.stamp == current_.stamp) || cell != cell_)
        waiting_.push_back(std::move(job));
    }
    cell_ = cell;
  }
  wake_.notify_one();
}

std::vector<ThumbnailWorker::Made> ThumbnailWorker::takeMade() {
  std::lock_guard lock(mutex_);
  return std::exchange(made_, {});
}

void ThumbnailWorker::run() {
  pthread_setname_np(pthread_self(), "lumo-thumbnail");
  // Background work: on a busy machine the window's thread and the camera's come first.
  setpriority(PRIO_PROCESS, pid_t(gettid()), kBackgroundNice);
  ReadDeadline::abandonWhen(&stopping_);
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    const Job job = current_;
    const QSize cell = cell_;
    lock.unlock();
    QImage thumbnail = make(job, cell);
    lock.lock();
    current_ = {};
    if (stopping_) return;
    made_.push_back({job, std::move(thumbnail)});
    lock.unlock();
    ready_();
    lock.lock();
  }
}

QImage ThumbnailWorker::make(const Job& job, QSize cell) {
  QImage kept;
  switch (store_.find(job.path, job.stamp, kept)) {
    case ThumbnailStore::Lookup::Failed:
      return {};
    case ThumbnailStore::Lookup::Found:
      break;
    case ThumbnailStore::Lookup::Missing: {
      ++decodes_;
      const QImage picture = decode(job);
      if (stopping_) return {};  // given up, not failed
      if (picture.isNull()) {
        store_.storeFailure(job.path, job.stamp);
        return {};
      }
      kept = ThumbnailStore::fitted(picture);
      // A file that changed while it was read is not kept under the version it had before.
      if (FileStamp::ofPath(job.path) == job.stamp) store_.store(job.path, job.stamp, kept);
      break;
    }
  }
  return kept.scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace lumo
