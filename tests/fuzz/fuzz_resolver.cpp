// The game-path resolver and the file functions on any game path, inside a
// small game folder. Nothing may resolve outside the folder, and the file
// beside the folder must never change.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Files.h"

namespace {

// Builds the folder once, then passes each input as a path to resolving for reading and for
// writing, to the read functions and to the writing ones. Both resolved host paths must pass
// Inside before anything is written. The write-side path, kept in target, tells the cleanup what
// to remove or restore. Last, secret.txt beside the root is read back and must still hold its
// text.
struct Folder {
  std::string outer;
  std::string root;
};

void Put(const std::string& path, const std::string& bytes) {
  if (!plat::WriteHostFileAtomic(path, bytes.data(), bytes.size())) std::abort();
}

const Folder& GameFolder() {
  static const Folder folder = [] {
    const std::string outer = fuzz::ScratchDir("resolver");
    Folder f{outer, outer + "/game"};
    // Parents come first, since mkdir makes one level at a time.
    for (const char* dir : {"/game", "/game/Image", "/game/save", "/game/\xE3\x82\xBD"}) {
      mkdir((f.outer + dir).c_str(), 0755);
    }
    Put(f.outer + "/secret.txt", "secret");
    Put(f.root + "/Image/Tvn_Sys.pak", "pak");
    Put(f.root + "/save/tvn_glb.dat", "glb");
    Put(f.root + "/\xE3\x82\xBD/\xE3\x83\x86.txt", "sote");
    Put(f.root + "/ABC.txt", "upper");
    Put(f.root + "/abc.txt", "lower");
    plat::SetGameRoot(f.root);
    return f;
  }();
  return folder;
}

// The slashes put around the rest let one search catch a dot component at either end: "a/.."
// becomes "/a/../" and fails. The root itself fails too, as it lacks the slash after it.
bool Inside(const std::string& root, const std::string& host) {
  if (host.compare(0, root.size() + 1, root + "/") != 0) return false;
  std::string rest = "/" + host.substr(root.size() + 1) + "/";
  return rest.find("/../") == std::string::npos && rest.find("/./") == std::string::npos &&
         rest.find("//") == std::string::npos;
}

bool Exists(const std::string& host) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing and is not removed later.
  return lstat(host.c_str(), &st) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder& folder = GameFolder();
  std::string_view path(reinterpret_cast<const char*>(data), size);

  std::string host;
  if (plat::ResolveGamePath(path, &host, true) && !Inside(folder.root, host)) __builtin_trap();
  std::string target;
  const bool writable = plat::ResolveGamePath(path, &target, false) != 0;
  if (writable && !Inside(folder.root, target)) __builtin_trap();

  std::vector<u8> bytes;
  plat::ReadGameFile(path, &bytes);
  plat::ReadFile file;
  if (file.Open(path)) {
    u8 buffer[16];
    file.Read(buffer, sizeof buffer);
  }
  if (std::FILE* stream = plat::OpenGameStream(path)) std::fclose(stream);
  plat::ResetFileAttributes(path);

  // Writes go through for real; whatever they created is removed again so
  // the folder stays the same from one input to the next.
  const bool existed = writable && Exists(target);
  if (plat::WriteGameFileAtomic(path, "x", 1)) {
    if (!existed) unlink(target.c_str());
  }
  // Runs after the unlink above, so a file just created under this name no longer blocks the
  // folder. Folders that were there before are kept.
  if (plat::MakeGameFolder(path) && !existed) rmdir(target.c_str());
  if (writable && existed) {
    // Put back what a write replaced.
    static const struct {
      const char* name;
      const char* bytes;
    } originals[] = {{"/Image/Tvn_Sys.pak", "pak"},
                     {"/save/tvn_glb.dat", "glb"},
                     {"/\xE3\x82\xBD/\xE3\x83\x86.txt", "sote"},
                     {"/ABC.txt", "upper"},
                     {"/abc.txt", "lower"}};
    // The list must match the files written in GameFolder; one left out would keep the "x" for
    // later inputs.
    for (const auto& o : originals) {
      if (target == folder.root + o.name) Put(target, o.bytes);
    }
  }

  std::vector<u8> secret;
  if (!plat::ReadHostFile(folder.outer + "/secret.txt", &secret) || std::string(secret.begin(), secret.end()) != "secret") {
    __builtin_trap();
  }
  return 0;
}
