// Integer keys from INI files.
#include <gtest/gtest.h>

#include <climits>

#include "TempDir.h"
#include "platform/Ini.h"

namespace {

// One file and one query. No file in the table contains -7 as a value, so that result can only
// mean that the default was returned.
struct IniCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  int expected;  // with a default of -7
};

// The rules are: names match without regard to case, blanks around names and values are ignored,
// and the first usable line in the right section wins. The number is an optional sign and the
// leading digits; without digits the default is returned, and a value out of range is held at
// INT_MAX or INT_MIN.
TEST(Ini, ReadsIntegerKeys) {
  // The binary case states its length because the text begins with a zero byte; built from a plain
  // literal, the string would be empty.
  const IniCase cases[] = {
      {"plain", "[ASPECT]\r\nENABLE=1\r\nMODE=2\r\n", "ASPECT", "ENABLE", 1},
      {"second key", "[ASPECT]\r\nENABLE=1\r\nMODE=2\r\n", "ASPECT", "MODE", 2},
      {"no final newline", "[ASPECT]\nMODE=2", "ASPECT", "MODE", 2},
      {"missing key", "[ASPECT]\r\nENABLE=1\r\n", "ASPECT", "MODE", -7},
      {"missing section", "[OTHER]\r\nMODE=2\r\n", "ASPECT", "MODE", -7},
      {"key before any section", "MODE=2\r\n[ASPECT]\r\n", "ASPECT", "MODE", -7},
      {"key in a later section only", "[ASPECT]\nENABLE=1\n[OTHER]\nMODE=2\n", "ASPECT", "MODE", -7},
      {"section after another", "[OTHER]\nMODE=5\n[ASPECT]\nMODE=2\n", "ASPECT", "MODE", 2},
      {"case of names", "[aspect]\nenable=1\n", "ASPECT", "ENABLE", 1},
      {"case of the query", "[ASPECT]\nENABLE=1\n", "Aspect", "Enable", 1},
      {"spaces everywhere", "  [ ASPECT ]  \n\t ENABLE  =   1  \r\n", "ASPECT", "ENABLE", 1},
      {"comment line", "[ASPECT]\n;MODE=5\n  ; MODE=6\nMODE=3\n", "ASPECT", "MODE", 3},
      {"first occurrence wins", "[ASPECT]\nMODE=1\nMODE=2\n", "ASPECT", "MODE", 1},
      {"line without '='", "[ASPECT]\nMODE\nMODE=4\n", "ASPECT", "MODE", 4},
      {"trailing text", "[ASPECT]\nMODE=2 ; halftone\n", "ASPECT", "MODE", 2},
      {"digits then letters", "[ASPECT]\nMODE=12abc\n", "ASPECT", "MODE", 12},
      {"negative", "[ASPECT]\nMODE=-3\n", "ASPECT", "MODE", -3},
      {"plus sign", "[ASPECT]\nMODE=+4\n", "ASPECT", "MODE", 4},
      {"no digits", "[ASPECT]\nMODE=abc\n", "ASPECT", "MODE", -7},
      {"empty value", "[ASPECT]\nMODE=\n", "ASPECT", "MODE", -7},
      {"sign only", "[ASPECT]\nMODE=-\n", "ASPECT", "MODE", -7},
      {"too large", "[ASPECT]\nMODE=99999999999999999999\n", "ASPECT", "MODE", INT_MAX},
      {"too small", "[ASPECT]\nMODE=-99999999999999999999\n", "ASPECT", "MODE", INT_MIN},
      {"byte order mark", "\xEF\xBB\xBF[ASPECT]\nMODE=2\n", "ASPECT", "MODE", 2},
      {"unclosed section", "[ASPECT\nMODE=2\n", "ASPECT", "MODE", 2},
      {"empty file", "", "ASPECT", "MODE", -7},
      {"binary noise", std::string("\0[\xFF]=\n=\n[", 10), "ASPECT", "MODE", -7},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The same file is rewritten for every case, so IniGetInt must read it afresh on each call; a
    // cached copy would fail here.
    dir.Put("setting.ini", c.text);
    EXPECT_EQ(plat::IniGetInt(dir / "setting.ini", c.section, c.key, -7), c.expected) << c.name;
  }
}

TEST(Ini, MissingFileGivesTheDefault) {
  TempDir dir;
  // Two different defaults show that the caller's value comes back, not a fixed one.
  EXPECT_EQ(plat::IniGetInt(dir / "setting.ini", "ASPECT", "ENABLE", 0), 0);
  EXPECT_EQ(plat::IniGetInt(dir / "setting.ini", "ASPECT", "MODE", 5), 5);
  EXPECT_EQ(plat::IniGetInt(dir.path(), "ASPECT", "MODE", 5), 5);  // a folder, not a file
}

}  // namespace
