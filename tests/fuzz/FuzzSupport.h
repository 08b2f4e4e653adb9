// Helpers shared by the fuzz targets: scratch game folders in memory-backed
// storage (the atomic writers fsync, which on a disk would dominate every
// run), quick file writes, and a game folder made the game root.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Types.h"

namespace fuzz {

// A fresh folder under /dev/shm (or /tmp when there is none), removed when the
// fuzzer exits normally.
inline std::string ScratchDir(const char* tag) {
  static std::vector<std::string> made;
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/tvn-fuzz-" + tag + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) std::abort();
  if (made.empty()) {
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& dir : made) std::filesystem::remove_all(dir, ignored);
    });
  }
  made.emplace_back(buffer.data());
  return made.back();
}

// Replaces a host file with the given bytes (no fsync: scratch files only).
inline void Put(const std::string& hostPath, const void* data, size_t size) {
  int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  const u8* p = static_cast<const u8*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) std::abort();
    p += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
}

inline void Put(const std::string& hostPath, const std::vector<u8>& bytes) {
  Put(hostPath, bytes.data(), bytes.size());
}

inline void Put(const std::string& hostPath, const std::string& bytes) {
  Put(hostPath, bytes.data(), bytes.size());
}

inline std::vector<u8> Get(const std::string& hostPath) {
  std::vector<u8> bytes;
  if (!plat::ReadHostFile(hostPath, &bytes)) bytes.clear();
  return bytes;
}

inline void Remove(const std::string& hostPath) { unlink(hostPath.c_str()); }

// A scratch game folder with the given subfolders, made the game root.
inline std::string GameFolder(const char* tag, std::initializer_list<const char*> subfolders = {}) {
  std::string root = ScratchDir(tag);
  for (const char* sub : subfolders) mkdir((root + "/" + sub).c_str(), 0755);
  plat::SetGameRoot(root);
  return root;
}

// Splits an input into parts at a separator that seeds and mutations can both
// produce: the four bytes "\xF0\x0D\xF0\x0D". Missing parts are empty.
inline std::vector<std::vector<u8>> SplitParts(const u8* data, size_t size, size_t parts) {
  static const u8 kSeparator[4] = {0xF0, 0x0D, 0xF0, 0x0D};
  std::vector<std::vector<u8>> out(parts);
  size_t part = 0;
  size_t start = 0;
  for (size_t i = 0; i + 4 <= size && part + 1 < parts; ++i) {
    if (data[i] == kSeparator[0] && data[i + 1] == kSeparator[1] && data[i + 2] == kSeparator[2] &&
        data[i + 3] == kSeparator[3]) {
      out[part++].assign(data + start, data + i);
      start = i + 4;
      i += 3;
    }
  }
  out[part].assign(data + start, data + size);
  return out;
}

}  // namespace fuzz
