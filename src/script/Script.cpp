/*
 * Keeps one script in memory as a list of commands with a position, together with the read marks
 * that belong to it. Load saves the old marks, drops the old commands, reads the new ones from the
 * script archive and finally looks up their marks in a second archive. The dispatcher fetches
 * commands through Current and GetCommand, and moves by Seek or by setting the position directly.
 * The command and mark readers compare stored sizes with what the entry holds before allocating
 * for them.
 */
#include "script/Script.h"

#include <algorithm>
#include <cstring>

#include "graphics/PakArchive.h"
#include "platform/Files.h"

namespace {

// The name as the archive compares it: at most 64 bytes, up to a terminator.
std::string_view CappedName(std::string_view name) {
  size_t n = 0;
  while (n < name.size() && n < kScriptNameSize && name[n] != '\0') ++n;
  return name.substr(0, n);
}

// A wrong kind or magic, or an archive without entries, is refused before any lookup in it.
int OpenArchive(PakArchive* archive, const char* path, u32 kind, u32 magic) {
  if (!archive->Open(path)) return 0;
  const PakHeader& h = archive->Header();
  if (h.kind != kind || h.magic != magic || h.count == 0) return 0;
  return 1;
}

}  // namespace

// Read marks are dropped here without being written back; that happens in SaveReadFlags, which
// Load calls when it changes scripts.
Script::~Script() {
  FreeCommands();
  readFlags.clear();
  hasReadFlags = false;
}

// Leaves the read marks alone. With the list empty Current gives null, whatever the position.
void Script::FreeCommands() {
  commands.clear();
  position = 0;
  std::memset(header, 0, sizeof header);
}

// The pointer holds only until the list next grows, since the vector may then move its elements.
ScriptCommand* Script::AppendCommand() {
  commands.emplace_back();
  return &commands.back();
}

int Script::Load(std::string_view name) {
  // The caller's name may be our own header: copy it before anything is freed.
  const std::string wanted(CappedName(name));
  // The marks go out while they still belong to the old script. The result is ignored, so a failed
  // save does not stop the load.
  if (hasReadFlags) SaveReadFlags();
  FreeCommands();

  PakArchive archive;
  if (!OpenArchive(&archive, kScriptArchivePath, kScriptArchiveKind, kScriptArchiveMagic)) return 0;
  PakEntry entry;
  if (!archive.FindByName(wanted, &entry, kScriptNameSize)) {
    plat::NoteFailedOpen(std::string(kScriptArchivePath) + ":" + wanted);
    return 0;
  }
  if (!ReadScriptHeader(&archive, entry, header)) return 0;
  header[kScriptHeaderSize] = 0;

  const u32 count = PayloadU32(header, 68);
  // Every command takes at least its 8-byte head: a count the file cannot hold fails early.
  if ((entry.available - kScriptHeaderSize) / 8 < count) return 0;
  if (!ReadScriptCommands(&archive, entry, count, &commands)) return 0;
  archive.Close();
  // The result is ignored: a script without stored marks still loads, with hasReadFlags off.
  LoadReadFlags(wanted);
  return 1;
}

// Mode 0 moves by value, mode 1 sets the position and mode 2 searches for a label. The first two
// do no range check; Current gives null for a position outside the list. From position 5 a value
// of -2 leads to 3, as the unsigned sum wraps.
int Script::Seek(i32 value, i32 mode, const char* label) {
  if (commands.empty()) return 0;
  switch (mode) {
    case 0:
      position = static_cast<i32>(static_cast<u32>(position) + static_cast<u32>(value));
      return 1;
    case 1:
      position = value;
      return 1;
    case 2: {
      if (label == nullptr) return 0;
      const size_t wantedLength = std::strlen(label);
      for (size_t i = 0; i < commands.size(); ++i) {
        const ScriptCommand& c = commands[i];
        using LabelReader = PayloadReader<ScriptOpcode::Label>;
        // A payload shorter than the fixed part is skipped before its text field is read.
        if (c.opcode != static_cast<u32>(ScriptOpcode::Label) || c.size < LabelReader::kLayout.fixed) continue;
        const PayloadText run = LabelReader(c.payload.data()).Text("label");
        // a label whose text runs past its payload never matches
        if (run.length > c.size - LabelReader::kLayout.fixed) continue;
        const char* text = reinterpret_cast<const char*>(run.bytes);
        const size_t textLength = BoundedLength(text, run.length);
        // Lengths must agree as well as bytes, so "ab" does not match "abc". The first match wins,
        // and the position rests on the Label command, which does nothing when run.
        if (textLength == wantedLength && std::memcmp(text, label, textLength) == 0) {
          position = static_cast<i32>(i);
          return 1;
        }
      }
      return 0;
    }
    default:
      return 0;
  }
}

const ScriptCommand* Script::Current() const {
  // The sign is tested before the cast, which would turn a negative position into a huge index.
  if (position < 0 || static_cast<size_t>(position) >= commands.size()) return nullptr;
  return &commands[static_cast<size_t>(position)];
}

// Used in two calls: a null buffer returns the payload size, then a buffer of at least that size
// is filled and 0 returned. No command at the position gives -1.
i32 Script::GetCommand(u8* buffer) const {
  const ScriptCommand* c = Current();
  if (c == nullptr) return -1;
  if (buffer == nullptr) return static_cast<i32>(c->size);
  if (c->size > 0) std::memcpy(buffer, c->payload.data(), c->size);
  return 0;
}

// Old marks are cleared first, so any failure leaves none, and hasReadFlags is set only after a
// complete read.
int Script::LoadReadFlags(std::string_view name) {
  readFlags.clear();
  hasReadFlags = false;
  readFlagsHeader = ReadFlagsHeader{};
  PakArchive archive;
  if (!OpenArchive(&archive, kReadTextPath, kReadTextKind, kReadTextMagic)) return 0;
  PakEntry entry;
  if (!archive.FindByName(CappedName(name), &entry, kScriptNameSize)) return 0;
  const int read = ReadReadFlagsEntry(&archive, entry, &readFlagsHeader, &readFlags);
  // SaveReadFlags later looks the entry up by this name as a string, so it must end within the
  // field.
  readFlagsHeader.name[kScriptNameSize - 1] = '\0';
  if (!read) return 0;  // a short entry counts as none
  hasReadFlags = true;
  return 1;
}

// Finds where the marks lie in the archive, patches them into a copy of the whole file and writes
// that back.
int Script::SaveReadFlags() {
  if (!hasReadFlags) return 0;
  u64 marksAt = 0;
  {
    // The inner block ends the archive object's life before the same file is read whole and
    // replaced.
    PakArchive archive;
    if (!OpenArchive(&archive, kReadTextPath, kReadTextKind, kReadTextMagic)) return 0;
    PakEntry entry;
    if (!archive.FindByName(readFlagsHeader.name, &entry, kScriptNameSize)) return 0;
    u8 head[kReadFlagsHeaderSize];
    if (!archive.ReadEntryBytes(entry, 0, head, sizeof head)) return 0;
    // Only an entry of exactly our size is rewritten: the file never grows and
    // no neighbouring entry is overwritten.
    if (PayloadU32(head, kScriptNameSize) != readFlags.size()) return 0;
    if (readFlags.size() > entry.available - kReadFlagsHeaderSize) return 0;
    marksAt = entry.dataOffset + kReadFlagsHeaderSize;
  }
  std::vector<u8> file;
  if (!plat::ReadGameFile(kReadTextPath, &file)) return 0;
  // The offset came from the archive's directory, so it is checked against the bytes actually read
  // before the copy.
  if (marksAt + readFlags.size() > file.size()) return 0;
  if (!readFlags.empty()) std::memcpy(file.data() + marksAt, readFlags.data(), readFlags.size());
  plat::ResetFileAttributes(kReadTextPath);
  return plat::WriteGameFileAtomic(kReadTextPath, file.data(), file.size());
}

void DescrambleMessage(u8* payload, u32 size) {
  using MessageReader = PayloadReader<ScriptOpcode::Message>;
  if (size < MessageReader::kLayout.fixed) return;
  const MessageReader in(payload);
  const PayloadText name = in.Text("name");
  const PayloadText text = in.Text("text");
  // The sum is 64-bit because two large 32-bit lengths could wrap round to a small total and pass
  // the test.
  if (u64{MessageReader::kLayout.fixed} + name.length + text.length > size) return;
  ScrambleRun(payload + in.TextAt("name"), name.length);
  ScrambleRun(payload + in.TextAt("text"), text.length);
}

int ReadScriptHeader(PakArchive* archive, const PakEntry& entry, u8* header) {
  return archive->ReadEntryBytes(entry, 0, header, kScriptHeaderSize);
}

// Each command is an 8-byte head, opcode then payload size, followed by the payload. Commands are
// appended, and those read before a failure stay in the list.
int ReadScriptCommands(PakArchive* archive, const PakEntry& entry, u32 count, std::vector<ScriptCommand>* commands) {
  u64 at = kScriptHeaderSize;
  if (entry.available < at) return 0;
  // No more commands than 8-byte heads fit in the file are reserved, whatever the count says.
  commands->reserve(commands->size() + static_cast<size_t>(std::min<u64>(count, (entry.available - at) / 8)));
  for (u32 i = 0; i < count; ++i) {
    u8 head[8];
    if (!archive->ReadEntryBytes(entry, at, head, sizeof head)) return 0;
    at += 8;
    const u32 size = PayloadU32(head, 4);
    // GetCommand returns the size as a signed number with -1 meaning no command, so sizes above
    // 0x7FFFFFFF are refused.
    if (size > 0x7FFFFFFFu || size > entry.available - at) return 0;
    ScriptCommand& cmd = commands->emplace_back();
    cmd.opcode = PayloadU32(head, 0);
    cmd.size = size;
    cmd.payload.resize(size);
    if (size > 0 && !archive->ReadEntryBytes(entry, at, cmd.payload.data(), size)) {
      // Takes the new entry off again, so no command with an unfilled payload stays behind.
      commands->pop_back();
      return 0;
    }
    at += size;
  }
  return 1;
}

int ReadReadFlagsEntry(PakArchive* archive, const PakEntry& entry, ReadFlagsHeader* header, std::vector<u8>* marks) {
  marks->clear();
  u8 head[kReadFlagsHeaderSize];
  if (!archive->ReadEntryBytes(entry, 0, head, sizeof head)) return 0;
  std::memcpy(header->name, head, kScriptNameSize);
  header->size = PayloadU32(head, kScriptNameSize);
  const u64 size = header->size;
  // Checked before the resize, so a wrong stored size cannot cause a huge allocation. The header
  // is already filled in by then, even though the call fails.
  if (size > entry.available - kReadFlagsHeaderSize) return 0;
  marks->resize(static_cast<size_t>(size));
  if (size > 0 && !archive->ReadEntryBytes(entry, kReadFlagsHeaderSize, marks->data(), marks->size())) {
    marks->clear();
    return 0;
  }
  return 1;
}
