// Game folders for tests: a fresh temporary folder made the game root, and
// the game's own files written into it on request — the system pictures
// ("image\tvn_sys.pak"), the system sounds ("sound\tvn_sse.pak"), scripts
// compiled from script text ("tvn_spt.dat") with their read-text record
// ("tvn_red.dat") and the settings ("tvn_cnf.dat").
//
// Nothing here needs the test framework: the fuzz targets build their game
// files with the same functions.
#pragma once
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Types.h"

struct ConfigRecord;

// The script archive and the read-text record compiled from one script text.
struct ScriptFiles {
  std::vector<u8> archive;    // "tvn_spt.dat"
  std::vector<u8> readMarks;  // "tvn_red.dat"
};

// Compiles script text (see docs/script.md) as the file `fileName`. Where
// markSizes[i] >= 0 it replaces script i's message count in the read marks (a
// record that disagrees with its script). 1, or 0 with the compiler's error.
int CompileScriptFiles(const std::string& text, ScriptFiles* out, std::string* error,
                       const std::string& fileName = "test.txt", const std::vector<int>& markSizes = {});

// The archive of the eight short system sounds that start-up loads.
const std::vector<u8>& SystemSoundArchive();

class GameFolder {
 public:
  enum Start {
    WithSystemSounds,  // the system sounds, which every start-up loads
    Empty,
  };
  // Creates the folder and makes it the game root.
  explicit GameFolder(Start start = WithSystemSounds);
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // "" when the folder could not be made.
  const std::string& Root() const { return dir_.path(); }
  std::string Path(const std::string& relative) const { return dir_ / relative; }
  void MakeFolder(const std::string& relative) const;
  // Writes a file anew, making its folder.
  void Write(const std::string& relative, const std::vector<u8>& bytes) const;
  std::vector<u8> Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

  // The system pictures of SystemPictures.h, the entries listed in `missing`
  // left empty. 1/0.
  int WriteSystemPictures(const std::vector<u32>& missing = {}) const;
  // A system picture archive of these entries (an empty one leaves its slot
  // empty). 1/0.
  int WriteSystemPictureEntries(const std::vector<std::vector<u8>>& entries) const;
  int WriteSystemSounds() const;
  // The scripts and, when withReadMarks, their read-text record. "" or the
  // compiler's error.
  std::string WriteScripts(const std::string& text, bool withReadMarks = true,
                           const std::vector<int>& markSizes = {}) const;
  // What start-up needs besides the sounds: the system pictures and the
  // scripts (an "init.spt" among them). "" or what failed.
  std::string WriteGame(const std::string& scripts) const;
  int WriteConfig(const ConfigRecord& config) const;

 private:
  TempDir dir_{"tvn-game"};
};
