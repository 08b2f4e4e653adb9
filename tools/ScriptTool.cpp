// tvn script: script text <-> script archive ("tvn_spt.dat") and read-text record.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "ScriptText.h"
#include "TvnCommands.h"
#include "graphics/PakArchive.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "script/ScriptOpcode.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: tvn script compile IN.txt... -o tvn_spt.dat [--read-marks tvn_red.dat]\n"
               "       tvn script decompile tvn_spt.dat [NAME]\n");
}

// Returns 1 on success and 0 on failure, the reverse of the exit codes, so callers test it with
// `!`.
int WriteOut(const std::string& path, const std::vector<u8>& bytes) {
  if (!plat::WriteHostFileAtomic(path, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "tvn script: cannot write %s\n", path.c_str());
    return 0;
  }
  return 1;
}

int Compile(int argc, char** argv) {
  std::vector<std::string> inputs;
  std::string out, marks;
  for (int i = 0; i < argc; ++i) {
    // An `-o` with no value after it fails this test, reaches the unknown-option branch and ends
    // in the usage text.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--read-marks") == 0 && i + 1 < argc) {
      // A lone "-" is not taken as an option; it goes into the inputs as a file name.
      marks = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      Usage();
      return 2;
    } else {
      inputs.push_back(argv[i]);
    }
  }
  if (inputs.empty() || out.empty()) {
    Usage();
    return 2;
  }
  std::vector<CompiledScript> scripts;
  for (const std::string& in : inputs) {
    std::vector<u8> bytes;
    if (!plat::ReadHostFile(in, &bytes)) {
      std::fprintf(stderr, "tvn script: cannot read %s\n", in.c_str());
      return 1;
    }
    std::string error;
    std::vector<std::string> warnings;
    // Every input gets the same `scripts` vector, and one text can hold several scripts, so
    // entries need not match input files one to one.
    const int compiled = CompileScriptText(std::string(bytes.begin(), bytes.end()), in, &scripts, &error, &warnings);
    // Warnings are printed before the result is checked, so they show even when the compile fails.
    for (const std::string& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
    if (!compiled) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::vector<std::optional<ArchiveEntry>> entries, markEntries;
  // Both lists grow in step: entry i of the read-marks archive belongs to entry i of the script
  // archive.
  for (const CompiledScript& s : scripts) {
    entries.push_back(ArchiveEntry{ScriptEntryData(s), std::nullopt});
    markEntries.push_back(ArchiveEntry{ReadMarksEntryData(s), std::nullopt});
  }
  if (!WriteOut(out, BuildArchive(kScriptArchiveKind, kScriptArchiveMagic, entries))) return 1;
  if (!marks.empty() && !WriteOut(marks, BuildArchive(kReadTextKind, kReadTextMagic, markEntries))) return 1;
  return 0;
}

// Compares byte by byte, folding only ASCII A to Z, so "INIT.SPT" matches "init.spt".
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

int Decompile(int argc, char** argv) {
  if (argc < 1 || argc > 2) {
    Usage();
    return 2;
  }
  PakArchive archive;
  if (!archive.OpenHost(argv[0])) {
    std::fprintf(stderr, "tvn script: cannot open %s as an archive\n", argv[0]);
    return 1;
  }
  if (archive.Header().kind != kScriptArchiveKind || archive.Header().magic != kScriptArchiveMagic) {
    std::fprintf(stderr, "tvn script: %s is not a script archive\n", argv[0]);
    return 1;
  }
  // Script names are held in code page 932, so the UTF-8 argument is converted before comparing.
  // An empty string means every script is printed.
  std::string only = argc == 2 ? plat::Utf8ToCp932(argv[1]) : std::string();
  bool found = false;
  for (u32 i = 0; i < archive.Header().count; ++i) {
    PakEntry entry;
    if (!archive.Locate(i, &entry)) continue;
    CompiledScript script;
    std::string error;
    // The name is known only once the entry is read, so an unreadable entry ends the run even if
    // another script was asked for.
    if (!ReadScriptEntry(&archive, entry, &script, &error)) {
      std::fprintf(stderr, "tvn script: entry %u: %s\n", i, error.c_str());
      return 1;
    }
    if (!only.empty() && !SameName(script.name, only)) continue;
    if (found) std::fputs("\n", stdout);
    std::fputs(DecompileScript(script).c_str(), stdout);
    found = true;
    if (!only.empty()) break;
  }
  if (!found) {
    std::fprintf(stderr, "tvn script: no script %s in %s\n", argc == 2 ? argv[1] : "at all", argv[0]);
    return 1;
  }
  return 0;
}

}  // namespace

int TvnScript(int argc, char** argv) {
  if (argc < 1) {
    Usage();
    return 2;
  }
  if (std::strcmp(argv[0], "compile") == 0) return Compile(argc - 1, argv + 1);
  if (std::strcmp(argv[0], "decompile") == 0) return Decompile(argc - 1, argv + 1);
  Usage();
  return 2;
}
