// `tvn pak` knows each archive kind through one handler. A new kind is a file
// that defines a `const PakKindHandler` and one line in kPakKinds below (next to
// its extern declaration).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "graphics/PakArchive.h"
#include "platform/Types.h"

struct PakCreateOptions {
  bool asIs = false;  // store input files byte for byte where the kind allows it
};

struct PakKindHandler {
  const char* name;    // the value of --kind
  u32 kind;            // the header's kind word
  u32 magic;           // the header's second word
  const char* inputs;  // for the usage text: what create reads
  const char* output;  // for the usage text: what extract writes
  // The data of one entry (everything after its 36-byte header) from an input
  // file. 0 with a one-line *error.
  int (*makeEntry)(const std::string& inputPath, const PakCreateOptions& options, std::vector<u8>* data,
                   std::string* error);
  // Text appended to the `list` line of a present entry; may be null. The
  // archive may be closed by the call.
  std::string (*describe)(const std::string& archivePath, const PakEntry& entry);
  // Writes entry `index` of the archive to outputPath. 0 with a one-line *error.
  int (*extract)(const std::string& archivePath, u32 index, const std::string& outputPath, std::string* error);
};

extern const PakKindHandler kPakJpegKind;  // PakPictures.cpp
extern const PakKindHandler kPakLzssKind;  // PakPictures.cpp
extern const PakKindHandler kPakScriptKind;    // PakScripts.cpp
extern const PakKindHandler kPakReadTextKind;  // PakScripts.cpp
extern const PakKindHandler kPakSoundKind;     // PakSounds.cpp

inline const PakKindHandler* const kPakKinds[] = {
    &kPakJpegKind,
    &kPakLzssKind,
    &kPakScriptKind,
    &kPakReadTextKind,
    &kPakSoundKind,
};

inline const PakKindHandler* FindPakKind(std::string_view name) {
  for (const PakKindHandler* h : kPakKinds)
    if (name == h->name) return h;
  return nullptr;
}

inline const PakKindHandler* FindPakKind(u32 kind) {
  for (const PakKindHandler* h : kPakKinds)
    if (h->kind == kind) return h;
  return nullptr;
}
