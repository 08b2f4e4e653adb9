// Face lookup through fontconfig, shared by the font files of platform core.
#pragma once
#include <string>
#include <vector>

#include "platform/Font.h"

namespace plat::fontmatch {

struct FaceFile {
  std::string path;    // empty = nothing found
  int index = 0;       // face index inside the file
  std::string family;  // UTF-8
  bool japanese = false;
};

// The face file for a face name (UTF-8). Windows Japanese names map to
// installed faces of the same kind; unknown names fall back to a Japanese
// Gothic face, then to any face at all. Results are cached. Not thread-safe:
// the caller holds the font lock.
FaceFile Resolve(const std::string& nameUtf8);

// Lower-case ASCII, full-width ASCII folded to ASCII, spaces removed: the key
// under which face names are compared.
std::string NormalizeName(const std::string& nameUtf8);

// Not thread-safe either.
std::vector<FontFaceInfo> EnumerateJapanese();
bool HasJapaneseFace();
// Every scalable family with Japanese coverage as fontconfig lists it (one
// entry per family and spacing), unfiltered and unsorted.
std::vector<FontFaceCandidate> ListFaceCandidates();

}  // namespace plat::fontmatch
