// Integer keys from INI files.
#include "platform/Ini.h"

#include <climits>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace plat {
namespace {

// The newline is not listed because IniGetInt has already split the text on it. '\r' is listed, so
// CRLF files lose their carriage return here.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only. Other bytes, UTF-8 sequences included, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// An optional sign and decimal digits at the start; saturates at the int range.
bool LeadingInt(std::string_view s, int* value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A sign alone or text without a leading digit fails, while "12abc" gives 12.
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Clamping inside the loop keeps a long run of digits from overflowing v. The cap is INT_MAX +
    // 1 so that "-2147483648" survives the sign change; a positive value is brought down to
    // INT_MAX below.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

// The first occurrence of the key inside a matching section wins. Lines
// starting with ';' are comments; a UTF-8 byte order mark is skipped.
int IniGetInt(const std::string& hostPath, const char* section, const char* key, int defaultValue) {
  if (!section || !key) return defaultValue;
  std::vector<u8> bytes;
  if (!ReadHostFile(hostPath, &bytes)) return defaultValue;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string_view wantSection = Trim(section);
  const std::string_view wantKey = Trim(key);
  bool inSection = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // The second argument is a length: for "[Foo]" close is 4 and three characters are taken.
      // Without a ']' the rest of the line is the name.
      std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      // Each header sets this anew, so a section that appears twice is searched in both places.
      inSection = SameName(Trim(name), wantSection);
      continue;
    }
    if (!inSection) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !SameName(Trim(line.substr(0, eq)), wantKey)) continue;
    int value;
    // The first matching key ends the search even if its value is not a number; the default is
    // returned then and later duplicates are not tried.
    return LeadingInt(Trim(line.substr(eq + 1)), &value) ? value : defaultValue;
  }
  return defaultValue;
}

}  // namespace plat
