// `tvn pak` for script archives (kind 5) and read-text records (kind 6).
// Both are made from script text; extract writes a script as text and a
// read-text entry as its name, size and marks.
#include <cstdio>
#include <string>
#include <vector>

#include "PakKinds.h"
#include "ScriptText.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "script/Script.h"
#include "script/ScriptOpcode.h"

namespace {

// Reads one host file and compiles it into the single script an entry can hold. *out is assigned
// only on the last step, so a failure leaves the caller's script as it was and puts the reason in
// *error.
int CompileOne(const std::string& inputPath, CompiledScript* out, std::string* error) {
  std::vector<u8> bytes;
  if (!plat::ReadHostFile(inputPath, &bytes)) {
    *error = inputPath + ": cannot read";
    return 0;
  }
  std::vector<CompiledScript> scripts;
  std::vector<std::string> warnings;
  const int compiled =
      CompileScriptText(std::string(bytes.begin(), bytes.end()), inputPath, &scripts, error, &warnings);
  // Warnings are printed before the result is looked at, so they show up even when the compile
  // fails. They never make it fail.
  for (const std::string& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
  if (!compiled) return 0;
  // A text with no script is refused here as well as one with several; scripts[0] below depends on
  // this check.
  if (scripts.size() != 1) {
    *error = inputPath + ": holds " + std::to_string(scripts.size()) + " scripts; an entry takes one";
    return 0;
  }
  *out = std::move(scripts[0]);
  return 1;
}

// Opens the archive at entry `index`; 0 with *error when that cannot be done.
int OpenEntry(const std::string& archivePath, u32 index, PakArchive* archive, PakEntry* entry, std::string* error) {
  // The order matters: Locate needs the open archive, and || skips it when opening fails. Both
  // failures share one message.
  if (!archive->OpenHost(archivePath) || !archive->Locate(index, entry)) {
    *error = archivePath + ": entry " + std::to_string(index) + " cannot be read";
    return 0;
  }
  return 1;
}

int WriteText(const std::string& path, const std::string& text, std::string* error) {
  if (!plat::WriteHostFileAtomic(path, text.data(), text.size())) {
    *error = path + ": cannot write";
    return 0;
  }
  return 1;
}

// The create step for script entries. The options are ignored, so --as-is changes nothing for this
// kind.
int MakeScript(const std::string& inputPath, const PakCreateOptions&, std::vector<u8>* data, std::string* error) {
  CompiledScript script;
  if (!CompileOne(inputPath, &script, error)) return 0;
  *data = ScriptEntryData(script);
  return 1;
}

// Builds the text `tvn pak list` adds after an entry. Only listed.index is used: the archive is
// opened again from its path and the entry located afresh. The error text is dropped in favour of
// a fixed phrase, so that one bad entry does not stop the listing.
std::string DescribeScript(const std::string& archivePath, const PakEntry& listed) {
  PakArchive archive;
  PakEntry entry;
  std::string error;
  CompiledScript script;
  if (!OpenEntry(archivePath, listed.index, &archive, &entry, &error) ||
      !ReadScriptEntry(&archive, entry, &script, &error)) {
    return "broken script";
  }
  // The stored name is in code page 932, so it is converted before being printed as UTF-8.
  return "script " + plat::Cp932ToUtf8(script.name) + " commands " + std::to_string(script.commands.size());
}

int ExtractScript(const std::string& archivePath, u32 index, const std::string& outputPath, std::string* error) {
  PakArchive archive;
  PakEntry entry;
  CompiledScript script;
  if (!OpenEntry(archivePath, index, &archive, &entry, error)) return 0;
  if (!ReadScriptEntry(&archive, entry, &script, error)) return 0;
  return WriteText(outputPath, DecompileScript(script), error);
}

// Compiles the same text as MakeScript does, but stores the marks derived from the script instead
// of its commands.
int MakeReadText(const std::string& inputPath, const PakCreateOptions&, std::vector<u8>* data, std::string* error) {
  CompiledScript script;
  if (!CompileOne(inputPath, &script, error)) return 0;
  *data = ReadMarksEntryData(script);
  return 1;
}

// Name and marks of a read-text entry; 0 when it is shorter than it says.
int ReadReadText(PakArchive* archive, const PakEntry& entry, std::string* name, std::vector<u8>* marks) {
  ReadFlagsHeader header;
  if (!ReadReadFlagsEntry(archive, entry, &header, marks)) return 0;
  // The name sits in a field of fixed size, so its length is taken with kScriptNameSize as the
  // limit.
  name->assign(header.name, BoundedLength(header.name, kScriptNameSize));
  return 1;
}

// Like DescribeScript, this opens the archive again by path and turns any failure into a fixed
// phrase, so that the listing goes on.
std::string DescribeReadText(const std::string& archivePath, const PakEntry& listed) {
  PakArchive archive;
  PakEntry entry;
  std::vector<u8> marks;
  std::string error, name;
  if (!OpenEntry(archivePath, listed.index, &archive, &entry, &error) ||
      !ReadReadText(&archive, entry, &name, &marks)) {
    return "broken read-text entry";
  }
  size_t read = 0;
  // Any nonzero mark counts as read: marks 0, 1, 5 are listed as "marks 3 read 2".
  for (u8 m : marks) read += m != 0;
  return "script " + plat::Cp932ToUtf8(name) + " marks " + std::to_string(marks.size()) + " read " +
         std::to_string(read);
}

int ExtractReadText(const std::string& archivePath, u32 index, const std::string& outputPath, std::string* error) {
  PakArchive archive;
  PakEntry entry;
  std::vector<u8> marks;
  std::string name;
  if (!OpenEntry(archivePath, index, &archive, &entry, error)) return 0;
  // ReadReadText gives no reason of its own, so the message is made here.
  if (!ReadReadText(&archive, entry, &name, &marks)) {
    *error = archivePath + ": entry " + std::to_string(index) + " is shorter than its size says";
    return 0;
  }
  std::string text = "script " + plat::Cp932ToUtf8(name) + "\nmarks " + std::to_string(marks.size()) + "\n";
  // One digit per mark in stored order, with any nonzero value written as 1. Marks 0, 1, 5 come
  // out as "011" under the line "marks 3".
  for (u8 m : marks) text += m ? '1' : '0';
  return WriteText(outputPath, text + "\n", error);
}

}  // namespace

// Without extern, a const object at namespace scope is visible only in its own source file unless
// an earlier declaration says otherwise.
extern const PakKindHandler kPakScriptKind = {
    "script", kScriptArchiveKind, kScriptArchiveMagic, "script text (one script a file)", "script text",
    MakeScript, DescribeScript, ExtractScript};

extern const PakKindHandler kPakReadTextKind = {
    "readtext", kReadTextKind, kReadTextMagic, "script text (one unread mark per message)",
    "text: name, size, marks", MakeReadText, DescribeReadText, ExtractReadText};
