// tvn icd: picture-choice layout files ("_ICD") from a readable description,
// and back. The description format is in docs/icd.md.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TvnCommands.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "text/SelectWindow.h"

namespace {

// Left, top, right, bottom. ParseButton takes v[2] - v[0] as the width and v[3] - v[1] as the
// height, so the right and bottom edges are exclusive.
struct IcdRect {
  i32 v[4] = {};
};
struct IcdPoint {
  i32 v[2] = {};
};

// BuildFile writes these members in this order and ReadLayoutFile reads them at offsets 0, 16, 24,
// 40 and 48 of an entry, 64 bytes in all. A change here has to be made in both.
struct IcdButton {
  IcdRect normal;
  IcdPoint at;
  IcdRect hover;
  IcdPoint hoverAt;
  IcdRect hit;
};

// The form between text and file, used in both directions. The defaults, an empty path and index
// -1, mean the same as "sheet none", so a description may leave the sheet line out.
struct IcdLayout {
  std::string path;  // code page 932
  i32 index = -1;
  std::vector<IcdButton> buttons;
};

void Usage() {
  std::fprintf(stderr,
               "usage: tvn icd compile DESC.txt -o FILE.icd\n"
               "       tvn icd dump FILE.icd\n");
}

// --- the description --------------------------------------------------------------

// Splits a line into words; a double-quoted word may hold spaces. ';' outside
// quotes starts a comment. 0 for an unterminated quote.
int SplitWords(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // std::getline cuts at '\n' alone, so the '\r' of a CRLF line arrives here and is skipped like
    // a space.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == ';') {
      break;
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return 0;
      // An empty pair of quotes still yields a word. Each word pushed gets one flag, which keeps
      // the two vectors on the same indexes.
      words->push_back(line.substr(i + 1, end - i - 1));
      quoted->push_back(true);
      i = end + 1;
    } else {
      // Inside a bare word a quote is an ordinary character, but ';' ends the word: a;b gives the
      // word a and then a comment.
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != ';')
        ++end;
      words->push_back(line.substr(i, end - i));
      quoted->push_back(false);
      i = end;
    }
  }
  return 1;
}

// Nothing may follow the number, so 12x fails because end stops at the x. The value is parsed in
// 64 bits, so 2147483648 is read exactly and then refused by the range check. *out is left
// unchanged on failure.
int ParseI32(const std::string& text, i32* out) {
  if (text.empty()) return 0;
  // strtoll reports overflow through errno but does not clear it on success, so an older error
  // would otherwise be taken for this call's.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < std::numeric_limits<i32>::min() || v > std::numeric_limits<i32>::max())
    return 0;
  *out = static_cast<i32>(v);
  return 1;
}

// "a,b,c,d" into n numbers.
int ParseNumbers(const std::string& text, i32* out, int n) {
  std::stringstream in(text);
  std::string part;
  int k = 0;
  while (std::getline(in, part, ',')) {
    // The count is tested first, so a surplus number is refused before out[n] could be written.
    // Numbers before a bad one are already stored.
    if (k == n || !ParseI32(part, &out[k])) return 0;
    ++k;
  }
  // getline gives no empty part after a final comma, so "1,2," would pass as two numbers without
  // the last test. "1,,2" already fails on its empty middle part.
  return k == n && (text.empty() || text.back() != ',');
}

// Reads the key=value words after words[0] in any order; a repeated key overwrites the earlier
// value. The defaults for hover-at and hit depend on other fields, so they are filled in only
// after the loop. An omitted at or hover stays all zeros.
int ParseButton(const std::vector<std::string>& words, IcdButton* b, std::string* error) {
  bool haveNormal = false, haveHoverAt = false, haveHit = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    const size_t eq = w.find('=');
    const std::string key = eq == std::string::npos ? w : w.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
    int ok = 0;
    if (key == "normal") {
      ok = ParseNumbers(value, b->normal.v, 4);
      haveNormal = true;
    } else if (key == "at") {
      ok = ParseNumbers(value, b->at.v, 2);
    } else if (key == "hover") {
      ok = ParseNumbers(value, b->hover.v, 4);
    } else if (key == "hover-at") {
      ok = ParseNumbers(value, b->hoverAt.v, 2);
      haveHoverAt = true;
    } else if (key == "hit") {
      ok = ParseNumbers(value, b->hit.v, 4);
      haveHit = true;
    } else {
      *error = "unknown field '" + key + "' (normal, at, hover, hover-at, hit)";
      return 0;
    }
    if (!ok || eq == std::string::npos) {
      *error = "bad value in '" + w + "'";
      return 0;
    }
  }
  if (!haveHoverAt) b->hoverAt = b->at;
  if (!haveHit) {
    // Widened to i64 because two i32 corners can lie further apart than an i32 can hold.
    const i64 w = i64{b->normal.v[2]} - b->normal.v[0];
    const i64 h = i64{b->normal.v[3]} - b->normal.v[1];
    if (!haveNormal || w <= 0 || h <= 0) {
      *error = "a button without a normal picture needs hit=";
      return 0;
    }
    // normal=10,20,110,60 with at=300,200 gives w 100 and h 40, so hit becomes 300,200,400,240.
    // Both sizes are positive here, so only the upper limit can be passed.
    const i64 right = b->at.v[0] + w, bottom = b->at.v[1] + h;
    if (right > std::numeric_limits<i32>::max() || bottom > std::numeric_limits<i32>::max()) {
      *error = "the picture reaches past the coordinates";
      return 0;
    }
    b->hit = IcdRect{{b->at.v[0], b->at.v[1], static_cast<i32>(right), static_cast<i32>(bottom)}};
  }
  return 1;
}

// Stops at the first faulty line with *error as name:line: message; *layout then holds whatever
// was read before it. Text without any sheet or button line is accepted and leaves the layout at
// its defaults.
int ParseDescription(const std::string& text, const std::string& name, IcdLayout* layout, std::string* error) {
  std::stringstream in(text);
  std::string line;
  int number = 0;
  bool haveSheet = false;
  // Returns 0 so that a caller can write return fail(...). It captures number by reference and so
  // names the line being read at that moment.
  auto fail = [&](const std::string& message) {
    *error = name + ":" + std::to_string(number) + ": " + message;
    return 0;
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!SplitWords(line, &words, &quoted)) return fail("unterminated string");
    if (words.empty()) continue;
    // Keywords count only when bare; a quoted "sheet" falls through to the error at the end of the
    // chain.
    if (words[0] == "sheet" && !quoted[0]) {
      if (haveSheet) return fail("a second sheet line");
      haveSheet = true;
      if (words.size() == 2 && words[1] == "none" && !quoted[1]) {
        layout->path.clear();
        layout->index = -1;
        continue;
      }
      if (words.size() != 3 || !quoted[1]) return fail("expected: sheet \"ARCHIVE\" INDEX, or sheet none");
      layout->path = plat::Utf8ToCp932(words[1]);
      // Measured after the conversion, since the code page 932 bytes are what the file stores. The
      // >= keeps one byte of the field for the terminating zero, and the memcpy in BuildFile
      // relies on this bound.
      if (layout->path.size() >= kIcdPathSize) return fail("the archive path is longer than 255 bytes");
      if (!ParseI32(words[2], &layout->index)) return fail("bad entry index '" + words[2] + "'");
    } else if (words[0] == "button" && !quoted[0]) {
      IcdButton b;
      std::string why;
      if (!ParseButton(words, &b, &why)) return fail(why);
      layout->buttons.push_back(b);
      // Tested after the push, so exactly kIcdMaxEntries buttons are still accepted, as in
      // ReadLayoutFile.
      if (layout->buttons.size() > kIcdMaxEntries)
        return fail("more than " + std::to_string(kIcdMaxEntries) + " buttons");
    } else {
      return fail("expected a sheet or button line, found '" + words[0] + "'");
    }
  }
  return 1;
}

// --- the file -------------------------------------------------------------------------

void PutU32(std::vector<u8>* out, u32 v) {
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(v >> (8 * i)));
}
void PutAll(std::vector<u8>* out, const i32* v, int n) {
  for (int i = 0; i < n; ++i) PutU32(out, static_cast<u32>(v[i]));
}

// The tag is at 0, the count at 4, the path at 8, the index at 264 and the entries start at 268.
// Nothing is checked here: the path length and the button count must already be within the limits
// ParseDescription enforces.
std::vector<u8> BuildFile(const IcdLayout& layout) {
  std::vector<u8> out = {'_', 'I', 'C', 'D'};
  PutU32(&out, static_cast<u32>(layout.buttons.size()));
  // The field is written at full size, zeros after the path included, so the index lands at the
  // same offset for a path of any length.
  std::vector<u8> path(kIcdPathSize, 0);
  std::memcpy(path.data(), layout.path.data(), layout.path.size());
  out.insert(out.end(), path.begin(), path.end());
  PutU32(&out, static_cast<u32>(layout.index));
  for (const IcdButton& b : layout.buttons) {
    PutAll(&out, b.normal.v, 4);
    PutAll(&out, b.at.v, 2);
    PutAll(&out, b.hover.v, 4);
    PutAll(&out, b.hoverAt.v, 2);
    PutAll(&out, b.hit.v, 4);
  }
  return out;
}

// Combined as u32 so that the top byte is not shifted into a sign bit. There is no bounds check;
// ReadLayoutFile tests the size before it calls this.
i32 GetI32(const std::vector<u8>& bytes, size_t at) {
  return static_cast<i32>(u32(bytes[at]) | u32(bytes[at + 1]) << 8 | u32(bytes[at + 2]) << 16 |
                          u32(bytes[at + 3]) << 24);
}
void GetAll(const std::vector<u8>& bytes, size_t at, i32* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = GetI32(bytes, at + 4 * i);
}

// The same checks the game makes before it reads the entries.
int ReadLayoutFile(const std::vector<u8>& bytes, IcdLayout* layout, bool* unterminated, std::string* error) {
  // Has to come first, because the reads at 4, 8 and 264 below rely on a complete header.
  if (bytes.size() < kIcdHeaderSize) {
    *error = "shorter than the 268-byte header";
    return 0;
  }
  if (std::memcmp(bytes.data(), "_ICD", 4) != 0) {
    *error = "not a layout file (no \"_ICD\" at the start)";
    return 0;
  }
  const u32 count = static_cast<u32>(GetI32(bytes, 4));
  if (count > kIcdMaxEntries) {
    *error = "announces " + std::to_string(count) + " buttons, more than " + std::to_string(kIcdMaxEntries);
    return 0;
  }
  // The product is taken in 64 bits so that it cannot wrap. Bytes after the last announced entry
  // are accepted and ignored.
  if (bytes.size() < kIcdHeaderSize + u64{count} * kIcdEntrySize) {
    *error = "announces " + std::to_string(count) + " buttons but holds " +
             std::to_string((bytes.size() - kIcdHeaderSize) / kIcdEntrySize);
    return 0;
  }
  const char* path = reinterpret_cast<const char*>(bytes.data() + 8);
  const void* nul = std::memchr(path, 0, kIcdPathSize);
  *unterminated = nul == nullptr;
  // With no zero in the field the first 255 bytes are kept, which is also the longest path
  // ParseDescription takes.
  layout->path.assign(path, nul ? static_cast<const char*>(nul) - path : kIcdPathSize - 1);
  layout->index = GetI32(bytes, 264);
  for (u32 i = 0; i < count; ++i) {
    const size_t at = kIcdHeaderSize + size_t{i} * kIcdEntrySize;
    IcdButton b;
    GetAll(bytes, at, b.normal.v, 4);
    GetAll(bytes, at + 16, b.at.v, 2);
    GetAll(bytes, at + 24, b.hover.v, 4);
    GetAll(bytes, at + 40, b.hoverAt.v, 2);
    GetAll(bytes, at + 48, b.hit.v, 4);
    layout->buttons.push_back(b);
  }
  return 1;
}

// The reverse of ParseNumbers. No space follows the comma, because SplitWords would break the
// value there.
std::string Numbers(const i32* v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(v[i]);
  return out;
}

// Spells out all five fields of a button, even those ParseButton could derive, so the text does
// not depend on its defaults.
std::string Describe(const IcdLayout& layout) {
  std::string out;
  // Both must match: an empty path with index 3 is written as sheet "" 3, which keeps the index.
  if (layout.path.empty() && layout.index == -1) {
    out += "sheet none\n";
  } else {
    out += "sheet \"" + plat::Cp932ToUtf8(layout.path) + "\" " + std::to_string(layout.index) + "\n";
  }
  for (const IcdButton& b : layout.buttons) {
    out += "button normal=" + Numbers(b.normal.v, 4) + " at=" + Numbers(b.at.v, 2) + " hover=" +
           Numbers(b.hover.v, 4) + " hover-at=" + Numbers(b.hoverAt.v, 2) + " hit=" + Numbers(b.hit.v, 4) + "\n";
  }
  return out;
}

// --- the commands -------------------------------------------------------------------

int Compile(int argc, char** argv) {
  std::string in, out;
  for (int i = 0; i < argc; ++i) {
    // A trailing -o has no value to take, fails this test and reaches the usage branch through its
    // leading '-'.
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (argv[i][0] == '-' || !in.empty()) {
      Usage();
      return 2;
    } else {
      in = argv[i];
    }
  }
  if (in.empty() || out.empty()) {
    Usage();
    return 2;
  }
  std::vector<u8> text;
  if (!plat::ReadHostFile(in, &text)) {
    std::fprintf(stderr, "tvn icd: cannot read %s\n", in.c_str());
    return 1;
  }
  IcdLayout layout;
  std::string error;
  // Parsing and building finish in memory before the output is written, so a faulty description
  // leaves an existing output file as it was.
  if (!ParseDescription(std::string(text.begin(), text.end()), in, &layout, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::vector<u8> bytes = BuildFile(layout);
  if (!plat::WriteHostFileAtomic(out, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "tvn icd: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

int Dump(int argc, char** argv) {
  if (argc != 1) {
    Usage();
    return 2;
  }
  std::vector<u8> bytes;
  if (!plat::ReadHostFile(argv[0], &bytes)) {
    std::fprintf(stderr, "tvn icd: cannot read %s\n", argv[0]);
    return 1;
  }
  IcdLayout layout;
  bool unterminated = false;
  std::string error;
  if (!ReadLayoutFile(bytes, &layout, &unterminated, &error)) {
    std::fprintf(stderr, "tvn icd: %s: %s\n", argv[0], error.c_str());
    return 1;
  }
  // The notes begin with ';', which SplitWords skips as a comment, so they do not get in the way
  // when a dump is compiled again.
  std::printf("; %s: %zu buttons\n", argv[0], layout.buttons.size());
  if (unterminated) std::printf("; the archive path has no terminating zero; its last byte is dropped\n");
  std::fputs(Describe(layout).c_str(), stdout);
  return 0;
}

}  // namespace

// Here argv[0] is the subcommand, not the program. It is dropped before the call, so Compile and
// Dump see just their own arguments. Wrong usage returns 2, a failed operation 1.
int TvnIcd(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "compile") == 0) return Compile(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "dump") == 0) return Dump(argc - 1, argv + 1);
  Usage();
  return 2;
}
