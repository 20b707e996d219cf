#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumo {

// How the capture code reaches a video device: the kernel's open, ioctl, mmap, poll and close, or a
// stand-in (the emulated microscope). Calls return -1 and set errno like the kernel's on failure.
class DeviceAccess {
 public:
  virtual ~DeviceAccess() = default;

  virtual int open(const QString& path) = 0;
  virtual int close(int fd) = 0;
  virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual void* mmap(int fd, size_t length, int64_t offset) = 0;  // nullptr on failure
  virtual int munmap(void* address, size_t length) = 0;
  // Waits for the device to be readable; returns the poll revents (0 on time-out), -1 on failure.
  virtual int poll(int fd, int timeoutMs) = 0;

  // The kernel's device access.
  static DeviceAccess& kernel();
};

// An open device node, closed when it goes out of scope.
class DeviceHandle {
 public:
  DeviceHandle() = default;
  DeviceHandle(DeviceAccess& access, int fd) : access_(&access), fd_(fd) {}
  DeviceHandle(DeviceHandle&& other) noexcept { *this = std::move(other); }
  DeviceHandle& operator=(DeviceHandle&& other) noexcept;
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;
  ~DeviceHandle() { reset(); }

  static DeviceHandle open(DeviceAccess& access, const QString& path);

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  DeviceAccess& access() const { return *access_; }
  // An ioctl retried while it is interrupted by a signal; 0 on success, else errno.
  int ioctl(unsigned long request, void* argument) const;
  void reset();

 private:
  DeviceAccess* access_ = nullptr;
  int fd_ = -1;
};

// A mapped device buffer, unmapped when it goes out of scope.
class MappedBuffer {
 public:
  MappedBuffer() = default;
  MappedBuffer(DeviceAccess& access, void* address, size_t length)
      : access_(&access), address_(address), length_(length) {}
  MappedBuffer(MappedBuffer&& other) noexcept { *this = std::move(other); }
  MappedBuffer& operator=(MappedBuffer&& other) noexcept;
  MappedBuffer(const MappedBuffer&) = delete;
  MappedBuffer& operator=(const MappedBuffer&) = delete;
  ~MappedBuffer() { reset(); }

  const uint8_t* data() const { return static_cast<const uint8_t*>(address_); }
  size_t length() const { return length_; }
  void reset();

 private:
  DeviceAccess* access_ = nullptr;
  void* address_ = nullptr;
  size_t length_ = 0;
};

}  // namespace lumo
