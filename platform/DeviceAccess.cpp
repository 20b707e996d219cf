/*
 * Implements DeviceAccess on the kernel's system calls, and gives the move-only owners of
 * descriptors and mappings their moves and releases. A DeviceHandle or MappedBuffer keeps the
 * DeviceAccess it came from and closes or unmaps through it, so an emulated descriptor goes back
 * to the emulation.
 */
#include "DeviceAccess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>

namespace lumo {
namespace {

class KernelDeviceAccess : public DeviceAccess {
 public:
  int open(const QString& path) override {
    // Non-blocking, so a DQBUF with no frame ready returns EAGAIN instead of waiting; poll does
    // the waiting.
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  int close(int fd) override { return ::close(fd); }
  int ioctl(int fd, unsigned long request, void* argument) override { return ::ioctl(fd, request, argument); }
  void* mmap(int fd, size_t length, int64_t offset) override {
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, off_t(offset));
    return address == MAP_FAILED ? nullptr : address;
  }
  int munmap(void* address, size_t length) override { return ::munmap(address, length); }
  int poll(int fd, int timeoutMs) override {
    pollfd request{fd, POLLIN | POLLPRI, 0};
    const int result = ::poll(&request, 1, timeoutMs);
    return result < 0 ? -1 : request.revents;
  }
};

}  // namespace

DeviceAccess& DeviceAccess::kernel() {
  static KernelDeviceAccess access;
  return access;
}

// Closes whatever this handle held before taking the other's descriptor; the other is left at -1,
// so only one handle ever closes it. The move constructor runs this on an empty handle.
DeviceHandle& DeviceHandle::operator=(DeviceHandle&& other) noexcept {
  if (this != &other) {
    reset();
    access_ = other.access_;
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DeviceHandle DeviceHandle::open(DeviceAccess& access, const QString& path) {
  return DeviceHandle(access, access.open(path));
}

int DeviceHandle::ioctl(unsigned long request, void* argument) const {
  // A closed handle answers EBADF without calling; a failure returns errno rather than -1.
  if (fd_ < 0) return EBADF;
  int result;
  do {
    result = access_->ioctl(fd_, request, argument);
  } while (result < 0 && errno == EINTR);
  return result < 0 ? errno : 0;
}

void DeviceHandle::reset() {
  if (fd_ >= 0) access_->close(fd_);
  fd_ = -1;
}

MappedBuffer& MappedBuffer::operator=(MappedBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    access_ = other.access_;
    address_ = other.address_;
    length_ = other.length_;
    other.address_ = nullptr;
  }
  return *this;
}

void MappedBuffer::reset() {
  if (address_) access_->munmap(address_, length_);
  address_ = nullptr;
}

}  // namespace lumo
