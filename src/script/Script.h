// The script being played: its header, its commands and the position of the
// current one, plus its read marks from the read-text record.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"
#include "script/ScriptOpcode.h"

class PakArchive;
struct PakEntry;

struct ScriptCommand {
  u32 opcode = 0;
  u32 size = 0;
  std::vector<u8> payload;  // size bytes
};

struct ReadFlagsHeader {
  char name[kScriptNameSize] = {};
  u32 size = 0;
};

// The script archive and the read-text record, as game paths.
inline constexpr const char* kScriptArchivePath = "tvn_spt.dat";
inline constexpr const char* kReadTextPath = "tvn_red.dat";

class Script {
 public:
  Script() = default;
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Writes back the marks of the script being replaced, loads the named script
  // (case-insensitive, at most 64 bytes of the name are compared) at position 0
  // and reads its marks. 0 when the archive, the script or any of its commands
  // cannot be read.
  int Load(std::string_view name);
  // Mode 0 moves by value, 1 sets the position, 2 goes to the first Label whose
  // text equals label (case-sensitive). 0 leaves the position unchanged.
  int Seek(i32 value, i32 mode, const char* label);
  // The current command's payload size (buffer null), or copies the payload and
  // returns 0; -1 when the position lies outside the list.
  i32 GetCommand(u8* buffer) const;
  // The current command, or null outside the list.
  const ScriptCommand* Current() const;
  // An empty command at the end of the list.
  ScriptCommand* AppendCommand();
  void FreeCommands();

  int LoadReadFlags(std::string_view name);
  int SaveReadFlags();

  // The script's name: the first bytes of the header, always terminated.
  const char* Name() const { return reinterpret_cast<const char*>(header); }
  bool HasCommands() const { return !commands.empty(); }
  i32 CommandCount() const { return static_cast<i32>(commands.size()); }

  // The 76-byte script header (the name first); a trailing zero byte beyond it
  // keeps the name terminated whatever the file held.
  u8 header[kScriptHeaderSize + 1] = {};
  std::vector<ScriptCommand> commands;
  i32 position = 0;
  ReadFlagsHeader readFlagsHeader;
  std::vector<u8> readFlags;
  bool hasReadFlags = false;
};

// Unscrambles the speaker name and the text of a Message payload in place. The
// payload must already have passed PayloadFits.
void DescrambleMessage(u8* payload, u32 size);

// Readers of the entries of the script archive and the read-text record, for
// the engine and the toolbox. Reads are bounded by the file, not by the
// entries' stored data sizes, which neither kind uses.

// The kScriptHeaderSize-byte header of a script entry; 0 when the file ends first.
int ReadScriptHeader(PakArchive* archive, const PakEntry& entry, u8* header);
// The `count` commands that follow the header, each appended to *commands; 0 at
// the first one that does not lie wholly inside the file (or is larger than a
// payload may be), the ones before it kept.
int ReadScriptCommands(PakArchive* archive, const PakEntry& entry, u32 count, std::vector<ScriptCommand>* commands);
// A read-text entry: its header with the name's kScriptNameSize bytes as stored
// (not necessarily terminated), then its marks. 0 when the file ends inside the
// header or before the marks the size word counts; *marks is left empty then.
int ReadReadFlagsEntry(PakArchive* archive, const PakEntry& entry, ReadFlagsHeader* header, std::vector<u8>* marks);
