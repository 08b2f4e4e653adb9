/*
 * Makes a temporary folder the game root and writes game files into it. Script text is compiled
 * into two parallel archives, scripts and read marks, with one entry per script in each, so equal
 * indices belong together. The file writers go through Write, which reports nothing, so the sound
 * and settings writers read their file back to learn whether it arrived. The picture writers take
 * their result from the archive function instead.
 */
#include "GameFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "ArchiveWriter.h"
#include "OggEncode.h"
#include "PictureFixtures.h"
#include "ScriptText.h"
#include "SoundFixtures.h"
#include "SystemPictures.h"
#include "app/ConfigRecord.h"
#include "platform/Files.h"
#include "script/ScriptOpcode.h"

int CompileScriptFiles(const std::string& text, ScriptFiles* out, std::string* error, const std::string& fileName,
                       const std::vector<int>& markSizes) {
  std::vector<CompiledScript> scripts;
  if (!CompileScriptText(text, fileName, &scripts, error)) return 0;
  std::vector<std::optional<ArchiveEntry>> entries, marks;
  for (size_t i = 0; i < scripts.size(); ++i) {
    entries.push_back(ArchiveEntry{ScriptEntryData(scripts[i]), std::nullopt});
    // The override goes into a copy made after the script entry is built, so only the read marks
    // can disagree. With markSizes {-1, 5}, script 0 keeps its own count, script 1 claims 5
    // messages and later scripts are untouched.
    CompiledScript s = scripts[i];
    if (i < markSizes.size() && markSizes[i] >= 0) s.messageCount = static_cast<u32>(markSizes[i]);
    marks.push_back(ArchiveEntry{ReadMarksEntryData(s), std::nullopt});
  }
  out->archive = BuildArchive(kScriptArchiveKind, kScriptArchiveMagic, entries);
  out->readMarks = BuildArchive(kReadTextKind, kReadTextMagic, marks);
  return 1;
}

const std::vector<u8>& SystemSoundArchive() {
  // Encoded once: most game folders of the tests hold it.
  static const std::vector<u8> archive = [] {
    std::vector<std::optional<ArchiveEntry>> sounds;
    for (int i = 0; i < 8; ++i) {
      std::vector<u8> ogg;
      // The last argument runs from 300 to 1000 in steps of 100, so the eight sounds differ. A
      // failed encode stops the whole program, as this function has no way to return an error.
      if (!EncodeOggVorbis(ToneClip(1, 8000, 400, 300.0 + 100.0 * i), &ogg)) std::abort();
      sounds.push_back(ArchiveEntry{ogg, std::nullopt});
    }
    return BuildArchive(4, 0, sounds);
  }();
  return archive;
}

GameFolder::GameFolder(Start start) {
  plat::SetGameRoot(Root());
  // Sounds are written only into a folder that exists; with an empty root the constructor still
  // finishes, and the caller checks Root().
  if (!Root().empty() && start == WithSystemSounds) WriteSystemSounds();
}

void GameFolder::MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

void GameFolder::Write(const std::string& relative, const std::vector<u8>& bytes) const {
  const std::filesystem::path path = Path(relative);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // The old file is removed first, so a new file is made instead of one being truncated in place.
  // Errors here and in making the folder are dropped through ec, which also keeps a missing file
  // from being a problem.
  std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<u8> GameFolder::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool GameFolder::Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

int GameFolder::WriteSystemPictures(const std::vector<u32>& missing) const {
  MakeFolder("image");
  return ::WriteSystemPictures(Path("image/tvn_sys.pak"), missing);
}

int GameFolder::WriteSystemPictureEntries(const std::vector<std::vector<u8>>& entries) const {
  MakeFolder("image");
  return WritePictureArchive(Path("image/tvn_sys.pak"), 2, entries);
}

int GameFolder::WriteSystemSounds() const {
  Write("sound/tvn_sse.pak", SystemSoundArchive());
  return Read("sound/tvn_sse.pak").size() == SystemSoundArchive().size() ? 1 : 0;
}

std::string GameFolder::WriteScripts(const std::string& text, bool withReadMarks,
                                     const std::vector<int>& markSizes) const {
  ScriptFiles files;
  std::string error;
  // A compile error returns before any write, leaving script files from an earlier call as they
  // were.
  if (!CompileScriptFiles(text, &files, &error, "test.txt", markSizes)) return error;
  Write("tvn_spt.dat", files.archive);
  if (withReadMarks) Write("tvn_red.dat", files.readMarks);
  return "";
}

std::string GameFolder::WriteGame(const std::string& scripts) const {
  if (!WriteSystemPictures()) return "the system pictures were not written";
  return WriteScripts(scripts);
}

int GameFolder::WriteConfig(const ConfigRecord& config) const {
  std::vector<u8> bytes(ConfigRecord::kFileSize);
  config.ToBytes(bytes.data());
  Write("tvn_cnf.dat", bytes);
  return Read("tvn_cnf.dat") == bytes ? 1 : 0;
}
