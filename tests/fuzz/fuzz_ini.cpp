// The INI reader on any file contents, asked for the keys the entry reads and
// for a section and key named by the input itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "platform/Ini.h"

namespace {

const std::string& IniPath() {
  static const std::string path = fuzz::ScratchDir("ini") + "/setting.ini";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = IniPath();
  fuzz::Put(path, data, size);
  plat::IniGetInt(path, "ASPECT", "ENABLE", 0);
  plat::IniGetInt(path, "ASPECT", "MODE", 7);
  // A section and a key taken from the first line of the input.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string line = text.substr(0, text.find('\n'));
  size_t split = line.find('|');
  if (split != std::string::npos) {
    std::string section = line.substr(0, split);
    std::string key = line.substr(split + 1);
    plat::IniGetInt(path, section.c_str(), key.c_str(), -1);
  }
  return 0;
}
