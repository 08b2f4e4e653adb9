// The readable script text of the toolbox and its translation to and from
// script commands. One command a line, by opcode name, with positional or
// named operands; see docs/script.md.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

class PakArchive;
struct PakEntry;

struct CompiledCommand {
  u32 opcode = 0;
  std::vector<u8> payload;
};

struct CompiledScript {
  std::string name;  // entry name in code page 932, e.g. "init.spt"
  std::vector<CompiledCommand> commands;
  u32 messageCount = 0;  // read-mark numbers used: highest + 1
};

// Compiles one source text. `fileName` names the source in errors and gives the
// script name when the text has no `script` line ("story.txt" -> "story.spt").
// A `script` line starts a further script in the same text. On failure returns
// 0 and sets *error to "FILE:LINE: message". A message that does not fit the
// message window compiles all the same and adds "FILE:LINE: warning: ..." to
// *warnings (when given).
int CompileScriptText(const std::string& text, const std::string& fileName, std::vector<CompiledScript>* out,
                      std::string* error, std::vector<std::string>* warnings = nullptr);

// What of a message text (code page 932, with its in-text escapes) the window
// would not show: a line past the frame's right edge, a line under the quick
// bar, a text it cannot lay out. Empty when it fits.
std::vector<std::string> MessageFitWarnings(const std::string& text);

// Writes a script as text that compiles back to the same commands.
std::string DecompileScript(const CompiledScript& script);

// The entry data of a script in the script archive, and of its read marks.
std::vector<u8> ScriptEntryData(const CompiledScript& script);
std::vector<u8> ReadMarksEntryData(const CompiledScript& script);

// Reads a script archive entry back into commands; 0 with *error on an entry
// that ends before its header or inside a command.
int ReadScriptEntry(PakArchive* archive, const PakEntry& entry, CompiledScript* out, std::string* error);
