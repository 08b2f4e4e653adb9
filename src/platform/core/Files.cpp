// Files: the game-path resolver, checked reads and atomic writers.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <new>

#include "platform/Codepage.h"

namespace plat {
namespace {

// Turns game paths in code page 932 into host files under one root folder, and reads, replaces or
// prepares those files. A path is split and checked first, then each component is looked up in the
// real directory reached so far, ignoring ASCII case; the host path that comes out goes to the
// system calls. Reads work on a descriptor and a size taken at open. Writes fill a temporary file
// beside the target and rename it over the target. The root and the record of failed opens are
// shared by the whole process, each behind its own mutex.
std::mutex rootMutex;
std::string gameRoot = ".";

std::mutex failedMutex;
bool recordingFailures = false;
std::vector<std::string> failedOpens;

// Refused means the path itself is unacceptable, Missing that it is well formed but a component
// was not found. ResetFileAttributes treats the two differently, so a plain bool would not do.
enum class Resolve { Ok, Refused, Missing };

bool EqualsAsciiFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Folds A to Z by hand, independent of the locale. Bytes of multi-byte UTF-8 characters lie
    // above this range and must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link still counts as an existing entry.
  return lstat(path.c_str(), &st) == 0;
}

// The name of the entry in dir that matches name: the name itself when it
// exists, otherwise the first (in byte order) that matches ignoring ASCII case.
bool FindEntry(const std::string& dir, const std::string& name, std::string* found) {
  if (Exists(JoinHostPath(dir, name))) {
    *found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    // readdir promises no order, so the smallest match is kept to make the choice repeatable: with
    // "Data" and "DATA" on disk, "data" finds "DATA".
    if (EqualsAsciiFold(entry, name) && (!any || entry < *found)) {
      *found = std::string(entry);
      any = true;
    }
  }
  closedir(d);
  return any;
}

// Splits a game path into its components (still code page 932). '\' and '/'
// both separate, except a '\' that is the trail byte of a two-byte character.
Resolve SplitGamePath(std::string_view path, std::vector<std::string>* parts) {
  if (path.empty()) return Resolve::Refused;
  if (path[0] == '\\' || path[0] == '/') return Resolve::Refused;
  if (path.size() >= 2 && path[1] == ':') return Resolve::Refused;  // drive letter
  std::string current;
  auto finish = [&]() -> bool {
    // A ".." refuses the whole path, which keeps the result from climbing above the root by name.
    // Empty and "." components are dropped, so "a//./b" yields "a" and "b".
    if (current == "..") return false;
    if (!current.empty() && current != ".") parts->push_back(current);
    current.clear();
    return true;
  };
  for (size_t i = 0; i < path.size(); ++i) {
    u8 b = static_cast<u8>(path[i]);
    if (b == 0) return Resolve::Refused;
    // The pair is copied before the separator test because a trail byte can be 0x5C, the code of
    // '\': 83 5C is one character, not a folder boundary. A lead byte at the very end is kept as a
    // single byte.
    if (IsCp932Lead(b) && i + 1 < path.size()) {
      if (path[i + 1] == 0) return Resolve::Refused;
      current.push_back(path[i]);
      current.push_back(path[i + 1]);
      ++i;
      continue;
    }
    if (b == '\\' || b == '/') {
      if (!finish()) return Resolve::Refused;
      continue;
    }
    current.push_back(static_cast<char>(b));
  }
  if (!finish()) return Resolve::Refused;
  // A path such as "." leaves no component and would name the root itself, which is refused.
  if (parts->empty()) return Resolve::Refused;
  return Resolve::Ok;
}

// A name that does not decode cannot be matched or created faithfully.
bool Decodes(const std::string& name) { return name.find("\xEF\xBF\xBD") == std::string::npos; }

Resolve ResolveDetailed(std::string_view gamePath, std::string* hostPath, bool mustExist) {
  std::vector<std::string> parts;
  Resolve split = SplitGamePath(gamePath, &parts);
  if (split != Resolve::Ok) return split;
  std::string path = GameRoot();
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = Cp932ToUtf8(parts[i]);
    if (!Decodes(name)) return Resolve::Refused;
    std::string found;
    if (FindEntry(path, name, &found)) {
      path = JoinHostPath(path, found);
    } else if (!mustExist && i + 1 == parts.size()) {
      // Just the last component may be absent, for files about to be created. For "save/a.dat" the
      // folder "save" must already exist, otherwise the result is Missing.
      path = JoinHostPath(path, name);
    } else {
      return Resolve::Missing;
    }
  }
  *hostPath = path;
  return Resolve::Ok;
}

// Returns the bytes actually read. End of file and a read error both show as a short count, so
// callers that need everything compare it with count.
size_t ReadLoop(int fd, void* buffer, size_t count) {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    // One read call transfers less than 2 GiB on Linux, so large requests go in pieces of at most
    // 1 GiB.
    size_t chunk = std::min<size_t>(count - done, 1u << 30);
    ssize_t n = read(fd, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool WriteLoop(int fd, const void* data, size_t size) {
  size_t done = 0;
  auto* p = static_cast<const char*>(data);
  while (done < size) {
    size_t chunk = std::min<size_t>(size - done, 1u << 30);
    ssize_t n = write(fd, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress counts as failure, otherwise the loop could spin forever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The atomic writer's temporary file for `name`: "." + name + ".tmp-" and
// the six letters or digits that mkostemp puts in place of the X's.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempRandomLength = 6;

// For "save.dat" this gives ".save.dat.tmp-XXXXXX". IsWriterTempName recognises the same shape, so
// the two must change together.
std::string TempNameTemplate(const std::string& name) {
  return "." + name + std::string(kTempMark) + std::string(kTempRandomLength, 'X');
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name the writer gives its temporary files, for some non-empty name.
bool IsWriterTempName(std::string_view entry) {
  constexpr size_t kTail = kTempMark.size() + kTempRandomLength;
  // The shortest valid name has 13 bytes: the dot, one byte of name and the 11-byte tail.
  if (entry.size() < 1 + 1 + kTail || entry[0] != '.') return false;
  const std::string_view tail = entry.substr(entry.size() - kTail);
  return tail.substr(0, kTempMark.size()) == kTempMark &&
         std::all_of(tail.begin() + kTempMark.size(), tail.end(), IsAsciiAlnum);
}

std::string ParentDir(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace

void SetGameRoot(const std::string& hostDir) {
  std::lock_guard<std::mutex> lock(rootMutex);
  // An empty root would make opendir fail in FindEntry, so it becomes the current directory.
  gameRoot = hostDir.empty() ? "." : hostDir;
}

// Returns a copy made under the lock, so a later SetGameRoot cannot change a path being resolved.
std::string GameRoot() {
  std::lock_guard<std::mutex> lock(rootMutex);
  return gameRoot;
}

// Checks form and decoding without touching the disk, so a path to a file that does not exist can
// pass.
int IsAcceptableGamePath(std::string_view gamePath) {
  std::vector<std::string> parts;
  if (SplitGamePath(gamePath, &parts) != Resolve::Ok) return 0;
  for (const std::string& part : parts) {
    if (!Decodes(Cp932ToUtf8(part))) return 0;
  }
  return 1;
}

int ResolveGamePath(std::string_view gamePath, std::string* hostPath, bool mustExist) {
  std::string path;
  if (ResolveDetailed(gamePath, &path, mustExist) != Resolve::Ok) return 0;
  if (hostPath) *hostPath = path;
  return 1;
}

ReadFile::~ReadFile() { Close(); }

void RecordFailedOpens(bool on) {
  std::lock_guard<std::mutex> lock(failedMutex);
  recordingFailures = on;
  // Switching either way empties the list, so it has to be read before recording is turned off.
  failedOpens.clear();
}

void NoteFailedOpen(std::string_view gamePath) {
  std::lock_guard<std::mutex> lock(failedMutex);
  // Paths are compared byte for byte, so two spellings of one file that differ in case make two
  // entries.
  if (!recordingFailures || std::find(failedOpens.begin(), failedOpens.end(), gamePath) != failedOpens.end()) return;
  failedOpens.emplace_back(gamePath);
}

std::vector<std::string> FailedOpens() {
  std::lock_guard<std::mutex> lock(failedMutex);
  return failedOpens;
}

int ReadFile::Open(std::string_view gamePath) {
  std::string host;
  if (ResolveGamePath(gamePath, &host) && OpenHost(host)) return 1;
  // Resolution can fail before OpenHost runs, so this close is what drops a file left open from an
  // earlier call.
  Close();
  NoteFailedOpen(gamePath);
  return 0;
}

int ReadFile::OpenHost(const std::string& hostPath) {
  Close();
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  // open also succeeds on directories; the size reported by fstat is relied on for regular files
  // alone.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    return 0;
  }
  fd_ = fd;
  size_ = static_cast<u64>(st.st_size);
  return 1;
}

void ReadFile::Close() {
  if (fd_ >= 0) close(fd_);
  // Resetting to -1 lets Close run again, as the destructor does, without closing a descriptor
  // number reused elsewhere.
  fd_ = -1;
  size_ = 0;
}

u64 ReadFile::Size() const { return size_; }

// Seeking past the end is refused: it only ever comes from a bad offset.
int ReadFile::Seek(u64 offset) {
  // An offset equal to the size is allowed; the next Read then returns 0.
  if (fd_ < 0 || offset > size_ || offset > static_cast<u64>(INT64_MAX)) return 0;
  return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset) ? 1 : 0;
}

size_t ReadFile::Read(void* buffer, size_t count) {
  if (fd_ < 0 || count == 0) return 0;
  return ReadLoop(fd_, buffer, count);
}

int ReadFile::ReadExact(void* buffer, size_t count) {
  if (count == 0) return fd_ >= 0 ? 1 : 0;
  return Read(buffer, count) == count ? 1 : 0;
}

// The whole of an open file.
static int ReadAll(ReadFile& file, std::vector<u8>* out) {
  u64 size = file.Size();
  if (size > out->max_size()) return 0;
  try {
    out->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    out->clear();
    return 0;
  }
  // A file that shrank after it was opened fails here, and the caller gets an empty vector rather
  // than a partly filled one. An empty file succeeds.
  if (!file.ReadExact(out->data(), out->size())) {
    out->clear();
    return 0;
  }
  return 1;
}

int ReadHostFile(const std::string& hostPath, std::vector<u8>* out) {
  ReadFile file;
  if (!file.OpenHost(hostPath)) return 0;
  return ReadAll(file, out);
}

int ReadGameFile(std::string_view gamePath, std::vector<u8>* out) {
  ReadFile file;
  if (!file.Open(gamePath)) return 0;
  return ReadAll(file, out);
}

std::FILE* OpenGameStream(std::string_view gamePath) {
  std::string host;
  struct stat st;
  std::FILE* f = nullptr;
  // fopen in read mode can succeed on a directory, hence the check for a regular file first. The
  // caller owns the stream and closes it.
  if (ResolveGamePath(gamePath, &host) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    f = std::fopen(host.c_str(), "rb");
  if (!f) NoteFailedOpen(gamePath);
  return f;
}

int WriteHostFileAtomic(const std::string& hostPath, const void* data, size_t size) {
  if (hostPath.empty() || hostPath.back() == '/') return 0;
  if (size > 0 && !data) return 0;
  std::string dir = ParentDir(hostPath);
  std::string name = hostPath.substr(hostPath.rfind('/') == std::string::npos ? 0 : hostPath.rfind('/') + 1);
  // The temporary file lives in the target's folder because rename cannot cross file systems.
  std::string temp = JoinHostPath(dir, TempNameTemplate(name));
  // mkostemp replaces the X's inside temp, so from here on temp holds the real name for rename and
  // unlink.
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return 0;
  // Keep the old file's permission bits; a new file gets rw-r--r--.
  struct stat old;
  mode_t mode = stat(hostPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  // mkostemp creates the file readable and writable by its owner only, so the mode has to be set
  // explicitly.
  bool ok = fchmod(fd, mode) == 0;
  ok = ok && WriteLoop(fd, data, size);
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  ok = ok && fsync(fd) == 0;
  // close comes first in the expression so that it runs even after an earlier failure; its own
  // error counts too, since delayed write errors can surface there.
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), hostPath.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return 0;
  }
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    // Syncing the folder makes the rename itself durable. Its result is ignored because the new
    // file is already in place.
    fsync(dirFd);
    close(dirFd);
  }
  return 1;
}

int WriteGameFileAtomic(std::string_view gamePath, const void* data, size_t size) {
  std::string host;
  if (!ResolveGamePath(gamePath, &host, false)) return 0;
  return WriteHostFileAtomic(host, data, size);
}

// Returns the number of files deleted; 0 also stands for a folder that cannot be resolved or
// opened.
int RemoveAtomicWriteLeftovers(std::string_view gameFolder) {
  std::string dir;
  if (!ResolveGamePath(gameFolder, &dir, true)) return 0;
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = readdir(d)) {
    if (!IsWriterTempName(e->d_name)) continue;
    const std::string path = JoinHostPath(dir, e->d_name);
    // Only plain files: a folder or a link of that name is not the writer's.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(d);
  return removed;
}

int ResetFileAttributes(std::string_view gamePath) {
  std::string host;
  Resolve r = ResolveDetailed(gamePath, &host, true);
  // A file that is not there has no read-only state to clear, so this is success.
  if (r == Resolve::Missing) return 1;
  if (r != Resolve::Ok) return 0;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return errno == ENOENT ? 1 : 0;
  if (st.st_mode & S_IWUSR) return 1;
  // Adds the owner's write bit and keeps the others: 0444 becomes 0644.
  return chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0 ? 1 : 0;
}

int MakeGameFolder(std::string_view gamePath) {
  std::string host;
  if (!ResolveGamePath(gamePath, &host, false)) return 0;
  if (mkdir(host.c_str(), 0755) != 0 && errno != EEXIST) return 0;
  struct stat st;
  // mkdir reports EEXIST for a plain file of that name as well, so the result is checked to be a
  // folder.
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

std::string ExecutableDir() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without an error and adds no NUL, so a completely filled buffer is
  // treated as failure.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return ".";
  buffer.resize(static_cast<size_t>(n));
  size_t slash = buffer.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return buffer.substr(0, slash);
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace plat
