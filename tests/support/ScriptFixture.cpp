/*
 * Keeps a temporary game folder for as long as the object lives: the constructor creates it, makes
 * it the game root and adds the system sounds, and the destructor deletes it with its contents. An
 * empty root_ means creation failed, and both then leave the disk alone. Scripts are compiled in
 * memory first, so a compile error writes nothing.
 */
#include "ScriptFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "ArchiveWriter.h"
#include "ScriptText.h"
#include "SoundFixtures.h"
#include "platform/Files.h"
#include "script/ScriptOpcode.h"

TempGameFolder::TempGameFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tvn-game-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so pattern holds the real folder name only
  // after the call succeeds.
  if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  plat::SetGameRoot(root_);
  // The system sounds that start-up loads.
  if (!root_.empty()) {
    // The folder has to exist before the archive is written into it.
    MakeFolder("sound");
    WriteSystemSoundArchive(Path("sound/tvn_sse.pak"));
  }
}

TempGameFolder::~TempGameFolder() {
  // With an error code, a failed delete does not throw out of the destructor.
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

void TempGameFolder::MakeFolder(const std::string& relative) const {
  std::filesystem::create_directories(Path(relative));
}

void TempGameFolder::Write(const std::string& relative, const std::vector<u8>& bytes) const {
  // A missing file is no error for remove, so first writes pass. The parent folder is not created
  // here; callers use MakeFolder beforehand for files in subfolders.
  std::filesystem::remove(Path(relative));
  std::ofstream out(Path(relative), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<u8> TempGameFolder::Read(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempGameFolder::Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }

std::string TempGameFolder::WriteScripts(const std::string& text, bool withReadMarks) const {
  std::vector<CompiledScript> scripts;
  std::string error;
  if (!CompileScriptText(text, "test.txt", &scripts, &error)) return error;
  std::vector<std::optional<ArchiveEntry>> entries, marks;
  for (const CompiledScript& s : scripts) {
    entries.push_back(ArchiveEntry{ScriptEntryData(s), std::nullopt});
    marks.push_back(ArchiveEntry{ReadMarksEntryData(s), std::nullopt});
  }
  Write("tvn_spt.dat", BuildArchive(kScriptArchiveKind, kScriptArchiveMagic, entries));
  if (withReadMarks) Write("tvn_red.dat", BuildArchive(kReadTextKind, kReadTextMagic, marks));
  return "";
}
