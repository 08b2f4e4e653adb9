// Files. Every path the game names (from scripts, archives, layouts, saves) is a
// game path: relative, '\' or '/' separated, names in code page 932, matched
// case-insensitively (ASCII folding) against the game folder. Absolute paths,
// drive letters and ".." components are refused. Host paths are ordinary
// UTF-8 Linux paths used for files outside the game folder.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace plat {

// The folder game paths are resolved against; the working directory until set.
void SetGameRoot(const std::string& hostDir);
std::string GameRoot();

// Maps a game path to a host path. With mustExist, every component must exist;
// otherwise the last component may be missing (a file about to be written) and
// is converted to UTF-8 as it stands. Returns 0 for a refused or unresolvable path.
int ResolveGamePath(std::string_view gamePath, std::string* hostPath, bool mustExist = true);
// 1 when the resolver accepts the path's form (relative, no "..", names that
// convert), whether or not the file exists.
int IsAcceptableGamePath(std::string_view gamePath);

// A file open for reading. Reads report the count actually read.
class ReadFile {
 public:
  ReadFile() = default;
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  int Open(std::string_view gamePath);       // 1 on success
  int OpenHost(const std::string& hostPath);  // 1 on success
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  u64 Size() const;                           // size at open time
  int Seek(u64 offset);                       // absolute; 1 on success
  size_t Read(void* buffer, size_t count);    // bytes read (short at end of file or on error)
  int ReadExact(void* buffer, size_t count);  // 1 only when all count bytes were read

 private:
  int fd_ = -1;
  u64 size_ = 0;
};

// Whole-file reads. 0 when the file is missing or cannot be read.
int ReadGameFile(std::string_view gamePath, std::vector<u8>* out);
int ReadHostFile(const std::string& hostPath, std::vector<u8>* out);

// A buffered stdio stream for reading (music streaming); null on failure.
std::FILE* OpenGameStream(std::string_view gamePath);

// Replaces a file atomically: a temporary file in the same folder, every write
// checked, fsync, rename over the old one. On any failure the old file is left
// as it was and the result is 0. Missing parent folders are not created.
int WriteGameFileAtomic(std::string_view gamePath, const void* data, size_t size);
int WriteHostFileAtomic(const std::string& hostPath, const void* data, size_t size);

// Removes from a game folder the temporary files that the atomic writers above
// left behind when the process was killed mid-write (".NAME.tmp-" and six
// letters or digits, plain files only); every other file stays. Meant for
// start-up, before anything writes there. The number removed; 0 as well when
// the folder is missing.
int RemoveAtomicWriteLeftovers(std::string_view gameFolder);

// "Reset the attributes to archive": makes an existing file writable by its owner.
// 1 when the file is missing or was made writable.
int ResetFileAttributes(std::string_view gamePath);

// Creates a folder inside the game folder (one level); 1 when it exists afterwards.
int MakeGameFolder(std::string_view gamePath);

// Game files that could not be opened for reading, for a report of what a
// folder lacks (the game's own boxes name no file). Off until switched on;
// switching on empties the list. Each game path is kept once, in the order
// first met; an entry missing from an archive is noted as "ARCHIVE:ENTRY".
// Safe from any thread.
void RecordFailedOpens(bool on);
void NoteFailedOpen(std::string_view gamePath);
std::vector<std::string> FailedOpens();

// The folder holding the running executable, '/' separated, without a trailing '/'.
std::string ExecutableDir();

// Joins two host path parts with '/'.
std::string JoinHostPath(const std::string& dir, const std::string& name);

}  // namespace plat
