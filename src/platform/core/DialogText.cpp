// What the text dialog and the file chooser of every backend share: the text
// conversions and the default extension.
#include <string>

#include "platform/Codepage.h"
#include "platform/FileDialog.h"
#include "platform/TextDialog.h"

namespace plat {

std::string DialogTextToCp932(std::string_view utf8, size_t maxBytes) {
  // LF alone (the toolkit's line end) and CR LF both become CR LF.
  std::string lines;
  lines.reserve(utf8.size() + 16);
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r') continue;
    if (c == '\n') {
      lines += "\r\n";
      continue;
    }
    lines += c;
  }
  const std::string text = Utf8ToCp932(lines);
  // Whole characters (and whole CR LF pairs) up to maxBytes.
  size_t end = 0;
  while (end < text.size()) {
    const u8 b = u8(text[end]);
    size_t size = 1;
    if (IsCp932Lead(b) && end + 1 < text.size()) size = 2;
    if (b == '\r' && end + 1 < text.size() && text[end + 1] == '\n') size = 2;
    if (end + size > maxBytes) break;
    end += size;
  }
  return text.substr(0, end);
}

std::string DialogTextFromCp932(std::string_view cp932) {
  std::string out;
  const std::string utf8 = Cp932ToUtf8(cp932);
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out += utf8[i];
  }
  return out;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (extension.empty()) return path;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find('.') != std::string::npos) return path;
  return path + "." + extension;
}

}  // namespace plat
