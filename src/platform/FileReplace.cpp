/*
 * Replaces files through a temporary file in the same folder that is renamed over the target, and
 * reads whole regular files up to a size limit. Both functions retry calls interrupted by signals
 * and cope with partial reads and writes.
 */
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    // write may take only part of the data; the loop goes on from where it stopped and retries
    // after EINTR.
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, mode_t newFileMode) {
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces XXXXXX with unique characters and creates the file beside the target, so the
  // rename stays on one filesystem and swaps the name in one step.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old;
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode;
  // fsync before the rename puts the content on disk before the name points to it.
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool ReadWholeFile(const std::string& path, std::string& content, size_t maxSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= maxSize;
  content.clear();
  if (ok) {
    // The size is only a hint: the file may change while it is read.
    content.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
      if (filled == content.size()) {
        // Reading stops at maxSize bytes even if the file grew past its stat size.
        if (content.size() >= maxSize) break;
        // Grows in steps of 4096 bytes, so a file longer than its stat size, even one reported as
        // size 0, is read to its end.
        content.resize(std::min(maxSize, content.size() + 4096));
      }
      const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      // A return of 0 is end of file; an error leaves the loop too, with ok already false.
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    content.resize(filled);
  }
  ::close(fd);
  return ok;
}
