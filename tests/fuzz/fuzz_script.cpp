// A script archive and a read-text record of any bytes (two parts of the
// input, see fuzz::SplitParts): the first script loaded with its read marks,
// every command read back, message payloads unscrambled, labels sought, and a
// second load that writes the marks of the first back. The record never
// changes size, and nothing but it is ever written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "script/Script.h"

namespace {

struct Folder {
  std::string scripts;
  std::string marks;
  std::string other;
};

const Folder& Setup() {
  static const Folder folder = [] {
    const std::string root = fuzz::GameFolder("script");
    Folder f{root + "/tvn_spt.dat", root + "/tvn_red.dat", root + "/tvn_cnf.dat"};
    fuzz::Put(f.other, std::string("untouched"));
    return f;
  }();
  return folder;
}

void Exercise(Script& script) {
  std::string label;
  for (i32 i = 0; i < script.CommandCount(); ++i) {
    script.position = i;
    const ScriptCommand* c = script.Current();
    if (!c || c->payload.size() != c->size) __builtin_trap();
    const i32 size = script.GetCommand(nullptr);
    if (size != static_cast<i32>(c->size)) __builtin_trap();
    std::vector<u8> copy(c->size + 1);
    if (script.GetCommand(copy.data()) != 0) __builtin_trap();
    if (!PayloadFits(c->opcode, copy.data(), c->size)) continue;
    if (c->opcode == static_cast<u32>(ScriptOpcode::Message)) DescrambleMessage(copy.data(), c->size);
    if (c->opcode == static_cast<u32>(ScriptOpcode::Label) && label.empty() && c->size > 4) {
      const char* text = reinterpret_cast<const char*>(copy.data()) + 4;
      label.assign(text, strnlen(text, c->size - 4));
    }
  }
  script.position = 0;
  script.Seek(1, 0, nullptr);
  script.Seek(-2, 0, nullptr);
  script.Seek(0, 2, label.c_str());
  script.Seek(0, 2, "missing");
  script.Seek(0, 3, nullptr);
  if (script.hasReadFlags && script.readFlags.size() != script.readFlagsHeader.size) __builtin_trap();
  // Read marks as the game sets them.
  for (size_t i = 0; i < script.readFlags.size(); i += 3) script.readFlags[i] = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder& f = Setup();
  std::vector<std::vector<u8>> parts = fuzz::SplitParts(data, size, 2);
  fuzz::Put(f.scripts, parts[0]);
  fuzz::Put(f.marks, parts[1]);

  {
    Script script;
    if (script.Load("init.spt")) {
      if (std::strlen(script.Name()) > kScriptHeaderSize) __builtin_trap();
      Exercise(script);
    }
    // The second load writes the first script's marks back.
    if (script.Load("sub.spt")) Exercise(script);
    script.SaveReadFlags();
  }

  if (fuzz::Get(f.marks).size() != parts[1].size()) __builtin_trap();
  if (fuzz::Get(f.scripts) != parts[0]) __builtin_trap();
  if (fuzz::Get(f.other) != std::vector<u8>{'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd'}) __builtin_trap();
  return 0;
}
