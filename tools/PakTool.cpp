// tvn pak: create, list and extract archives. The container work is here; what
// an entry holds is the business of its kind's handler (PakKinds.h).
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "PakKinds.h"
#include "TvnCommands.h"
#include "platform/Files.h"

namespace {

// The kinds are printed from kPakKinds, so a handler listed there appears in the help without a
// change here.
void Usage() {
  std::fprintf(stderr,
               "usage: tvn pak create OUT.pak --kind KIND [--as-is] FILE...   ('-' leaves a slot empty; a file named\n"
               "       again is stored once)\n"
               "       tvn pak list ARCHIVE\n"
               "       tvn pak extract ARCHIVE INDEX OUT\n"
               "kinds:\n");
  for (const PakKindHandler* h : kPakKinds)
    std::fprintf(stderr, "  %-6s (kind %u) create from %s; extract to %s\n", h->name, h->kind, h->inputs, h->output);
}

// Exit status 2 marks a wrong command line; Fail gives 1 for input that cannot be used.
int UsageError() {
  Usage();
  return 2;
}

// One line on stderr; the result is the exit status for bad input.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tvn pak: %s\n", message.c_str());
  return 1;
}

// Options and names may come in any order. The first plain name is the archive to write and the
// rest are its entries, in the order given. Every entry is made in memory before anything is
// written, so a bad input leaves an existing archive as it was.
int Create(int argc, char** argv) {
  std::string out;
  const PakKindHandler* handler = nullptr;
  PakCreateOptions options;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--kind") {
      if (i + 1 >= argc) return UsageError();
      // The lookup here is by name; List and Extract look up by the number in the header.
      handler = FindPakKind(std::string_view(argv[++i]));
      if (!handler) {
        Fail(std::string("unknown kind '") + argv[i] + "'");
        return UsageError();
      }
    } else if (arg == "--as-is") {
      options.asIs = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to match here, so it goes on as a name and stands for an empty
      // slot among the files.
      return UsageError();
    } else if (out.empty()) {
      out = arg;
    } else {
      files.push_back(arg);
    }
  }
  if (out.empty() || !handler || files.empty()) return UsageError();
  std::vector<std::optional<ArchiveEntry>> slots;
  // A file named again is stored once: its later slots point at the first.
  std::map<std::string, i64> firstSlot;
  // Runs parallel to slots, with -1 for a slot that repeats nothing. The files a, -, a give slots
  // a, empty, empty and sameAs -1, -1, 0.
  std::vector<i64> sameAs;
  for (const std::string& file : files) {
    sameAs.push_back(-1);
    if (file == "-") {
      slots.emplace_back();
      continue;
    }
    // Names are compared as typed, so "a.wav" and "./a.wav" are made and stored separately.
    if (auto it = firstSlot.find(file); it != firstSlot.end()) {
      sameAs.back() = it->second;
      slots.emplace_back();
      continue;
    }
    // Taken before the entry is added, so the current size is the index it will get.
    firstSlot[file] = i64(slots.size());
    ArchiveEntry entry;
    std::string error;
    if (!handler->makeEntry(file, options, &entry.data, &error)) return Fail(error);
    slots.emplace_back(std::move(entry));
  }
  const std::vector<u8> bytes = BuildArchive(handler->kind, handler->magic, slots, sameAs);
  if (!plat::WriteHostFileAtomic(out, bytes.data(), bytes.size())) return Fail(out + ": cannot write");
  return 0;
}

// 1 when open; otherwise says why on stderr.
int OpenArchive(const std::string& path, PakArchive* archive) {
  if (archive->OpenHost(path)) return 1;
  // Tried only after the archive failed to open, to tell an unreadable file from one that is
  // readable but not an archive.
  plat::ReadFile probe;
  if (!probe.OpenHost(path)) {
    Fail(path + ": cannot read");
  } else {
    Fail(path + ": not an archive (too short for its header and offset table)");
  }
  return 0;
}

// Prints the header and one line per slot. Empty, missing or cut-off entries are reported in their
// line and the listing goes on; only an unreadable offset table ends it.
int List(int argc, char** argv) {
  if (argc != 1) return UsageError();
  const std::string path = argv[0];
  PakArchive archive;
  if (!OpenArchive(path, &archive)) return 1;
  const PakHeader header = archive.Header();
  // May be null for an unknown kind. The slots are still listed, just without a description.
  const PakKindHandler* handler = FindPakKind(header.kind);
  std::printf("kind %u (%s) magic 0x%08X count %u\n", header.kind, handler ? handler->name : "unknown", header.magic,
              header.count);
  for (u32 i = 0; i < header.count; ++i) {
    u32 slot = 0;
    if (!archive.SlotOffset(i, &slot)) return Fail(path + ": cannot read the offset table");
    // Tested before Locate, so that a slot left empty on purpose is not reported as missing.
    if (slot == kPakEmptySlot) {
      std::printf("%u empty\n", i);
      continue;
    }
    PakEntry entry;
    if (!archive.Locate(i, &entry)) {
      std::printf("%u offset %u missing (past the end of the file)\n", i, slot);
      continue;
    }
    std::string line = std::to_string(i) + " offset " + std::to_string(slot) + " size " + std::to_string(entry.dataSize);
    if (!entry.DataSizeFits()) line += " (past the end)";
    // The handler gets the path and opens the archive a second time, while this one stays open.
    if (handler && handler->describe) line += " " + handler->describe(path, entry);
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

// Takes digits only, so signs and spaces are refused, and sets *index only on success.
bool ParseIndex(const char* text, u32* index) {
  if (!*text) return false;
  u64 value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<u64>(*p - '0');
    // Checked at each digit, so value cannot overflow 64 bits however long the text is. 4294967295
    // passes and 4294967296 does not.
    if (value > 0xFFFFFFFFu) return false;
  }
  *index = static_cast<u32>(value);
  return true;
}

// Checks everything it can from the container, then leaves reading and writing the entry to the
// kind's handler.
int Extract(int argc, char** argv) {
  u32 index = 0;
  if (argc != 3 || !ParseIndex(argv[1], &index)) return UsageError();
  const std::string path = argv[0];
  PakArchive archive;
  if (!OpenArchive(path, &archive)) return 1;
  const PakHeader header = archive.Header();
  const PakKindHandler* handler = FindPakKind(header.kind);
  if (!handler || !handler->extract) return Fail(path + ": kind " + std::to_string(header.kind) + " cannot be extracted");
  // Tested ahead of Locate so that the message can give the count.
  if (index >= header.count)
    return Fail(path + ": entry " + std::to_string(index) + " out of range (count " + std::to_string(header.count) + ")");
  PakEntry entry;
  if (!archive.Locate(index, &entry)) return Fail(path + ": entry " + std::to_string(index) + " is empty or missing");
  // The handler opens the archive again from its path, so this handle is no longer needed.
  archive.Close();
  std::string error;
  if (!handler->extract(path, index, argv[2], &error)) return Fail(error);
  return 0;
}

}  // namespace

// argv[0] is the subcommand, not the program name; each subcommand gets only what follows it. The
// result is the exit status: 0 for success, 1 for bad input, 2 for a wrong command line.
int TvnPak(int argc, char** argv) {
  if (argc < 1) return UsageError();
  const char* cmd = argv[0];
  if (std::strcmp(cmd, "create") == 0) return Create(argc - 1, argv + 1);
  if (std::strcmp(cmd, "list") == 0) return List(argc - 1, argv + 1);
  if (std::strcmp(cmd, "extract") == 0) return Extract(argc - 1, argv + 1);
  if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "-h") == 0) {
    Usage();
    return 0;
  }
  return UsageError();
}
