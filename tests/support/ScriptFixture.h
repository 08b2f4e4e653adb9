// Game folders for script tests: a fresh temporary folder set as the game
// root, with scripts compiled from script text into "tvn_spt.dat" and their
// read marks into "tvn_red.dat".
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

class TempGameFolder {
 public:
  // Creates the folder, makes it the game root and writes the system sounds
  // ("sound/tvn_sse.pak") that start-up loads.
  TempGameFolder();
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeFolder(const std::string& relative) const;
  void Write(const std::string& relative, const std::vector<u8>& bytes) const;
  std::vector<u8> Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

  // Compiles the text (see docs/script.md) and writes the script archive and,
  // when withReadMarks, the read-text record. Returns "" or the compiler's error.
  std::string WriteScripts(const std::string& text, bool withReadMarks = true) const;

 private:
  std::string root_;
};
