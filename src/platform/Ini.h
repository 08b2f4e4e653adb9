// Reading integer keys from INI files ("setting.ini").
#pragma once
#include <string>

namespace plat {

// Section and key match case-insensitively; whitespace around names and values
// is ignored. The value's leading integer is parsed (an optional sign and
// decimal digits); the default is returned when the file, section or key is
// missing or the value has no leading integer.
int IniGetInt(const std::string& hostPath, const char* section, const char* key, int defaultValue);

}  // namespace plat
