// Script archive and read-text record entries: written from compiled scripts,
// and script entries read back through the engine's reader.
#include <algorithm>
#include <cstring>

#include "ArchiveWriter.h"
#include "ScriptText.h"
#include "graphics/PakArchive.h"
#include "platform/Codepage.h"
#include "script/Script.h"

// Builds the header, then for each command its opcode, its payload size and the payload bytes,
// without padding between commands.
std::vector<u8> ScriptEntryData(const CompiledScript& script) {
  std::vector<u8> data(kScriptHeaderSize, 0);
  // Copying at most kScriptNameSize - 1 bytes into the zeroed header keeps a NUL after the name.
  std::memcpy(data.data(), script.name.data(), std::min<size_t>(script.name.size(), kScriptNameSize - 1));
  PutU32(&data, 68, static_cast<u32>(script.commands.size()));
  for (const CompiledCommand& cmd : script.commands) {
    size_t at = data.size();
    data.resize(at + 8);
    PutU32(&data, static_cast<u32>(at), cmd.opcode);
    PutU32(&data, static_cast<u32>(at + 4), static_cast<u32>(cmd.payload.size()));
    data.insert(data.end(), cmd.payload.begin(), cmd.payload.end());
  }
  return data;
}

// The header is followed by one zero byte per message mark, so messageCount must exceed the
// highest mark in use.
std::vector<u8> ReadMarksEntryData(const CompiledScript& script) {
  std::vector<u8> data(kReadFlagsHeaderSize, 0);
  std::memcpy(data.data(), script.name.data(), std::min<size_t>(script.name.size(), kScriptNameSize - 1));
  PutU32(&data, 64, script.messageCount);
  data.resize(data.size() + script.messageCount, 0);
  return data;
}

// On a failure inside the commands, out still holds the name and the commands read so far.
int ReadScriptEntry(PakArchive* archive, const PakEntry& entry, CompiledScript* out, std::string* error) {
  u8 header[kScriptHeaderSize];
  if (!ReadScriptHeader(archive, entry, header)) {
    *error = "script entry shorter than its header";
    return 0;
  }
  out->name.assign(reinterpret_cast<const char*>(header),
                   BoundedLength(reinterpret_cast<const char*>(header), kScriptNameSize));
  std::vector<ScriptCommand> commands;
  const int read = ReadScriptCommands(archive, entry, PayloadU32(header, 68), &commands);
  out->commands.clear();
  // Moving the payloads out leaves the length of commands unchanged, so the error below can still
  // use it as the index of the command that failed.
  for (ScriptCommand& c : commands) out->commands.push_back({c.opcode, std::move(c.payload)});
  if (!read) {
    *error = "script '" + plat::Cp932ToUtf8(out->name) + "' ends inside command " + std::to_string(commands.size());
    return 0;
  }
  return 1;
}
