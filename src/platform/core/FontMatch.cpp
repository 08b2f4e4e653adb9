// Face lookup: face names to font files through fontconfig, always asking for
// Japanese coverage, and the list of installed Japanese faces.
#include "platform/core/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/Codepage.h"

namespace plat::fontmatch {
namespace {

// Finds an installed font file for a face name through fontconfig, and lists the installed
// Japanese faces. Resolve normalizes the name: a known Windows face goes to a list of substitutes
// of its kind, another name is looked up as it stands, and what remains unfound falls back to
// fixed-pitch gothic and then to a generic family. The two listing functions share one fontconfig
// query and return names rather than files. Resolve and HasJapaneseFace remember their answers in
// unguarded statics, so callers have to serialize them.
enum class Kind { GothicMono, GothicProportional, MinchoMono, MinchoProportional };

struct WindowsName {
  // Must already be in the form NormalizeName produces, as the comparison is exact: lower case,
  // half-width ASCII, no spaces.
  const char* normalized;
  Kind kind;
};

// Japanese faces of Windows that game data names, compared after NormalizeName.
const WindowsName kWindowsNames[] = {
    {"msゴシック", Kind::GothicMono},        {"msgothic", Kind::GothicMono},
    {"mspゴシック", Kind::GothicProportional}, {"mspgothic", Kind::GothicProportional},
    {"msuigothic", Kind::GothicProportional}, {"メイリオ", Kind::GothicProportional},
    {"meiryo", Kind::GothicProportional},     {"meiryoui", Kind::GothicProportional},
    {"游ゴシック", Kind::GothicProportional},  {"yugothic", Kind::GothicProportional},
    {"yugothicui", Kind::GothicProportional}, {"ms明朝", Kind::MinchoMono},
    {"msmincho", Kind::MinchoMono},           {"msp明朝", Kind::MinchoProportional},
    {"mspmincho", Kind::MinchoProportional},  {"游明朝", Kind::MinchoProportional},
    {"yumincho", Kind::MinchoProportional},
};

// In order of preference: ResolveKind takes the first one installed. The closing nullptr ends its
// loop, so each of these lists needs one.
const char* const kGothicMono[] = {"IPAGothic",          "IPAexGothic",      "VL Gothic",
                                   "TakaoGothic",        "Noto Sans Mono CJK JP", "Noto Sans CJK JP",
                                   "Source Han Sans JP", nullptr};
const char* const kGothicProportional[] = {"IPAPGothic",       "VL PGothic",         "TakaoPGothic", "IPAexGothic",
                                           "Noto Sans CJK JP", "Source Han Sans JP", nullptr};
const char* const kMinchoMono[] = {"IPAMincho",         "TakaoMincho",         "IPAexMincho",
                                   "Noto Serif CJK JP", "Source Han Serif JP", nullptr};
const char* const kMinchoProportional[] = {"IPAPMincho",        "TakaoPMincho",        "IPAexMincho",
                                           "Noto Serif CJK JP", "Source Han Serif JP", nullptr};

// Candidate lists tried in order for each kind: its own faces, then the
// nearest other kinds.
std::vector<const char* const*> CandidateLists(Kind kind) {
  switch (kind) {
    case Kind::GothicMono: return {kGothicMono, kGothicProportional};
    case Kind::GothicProportional: return {kGothicProportional, kGothicMono};
    // When mincho has to give way to gothic, the list with the same spacing comes first: fixed
    // pitch here, proportional in the case below.
    case Kind::MinchoMono: return {kMinchoMono, kMinchoProportional, kGothicMono, kGothicProportional};
    case Kind::MinchoProportional: return {kMinchoProportional, kMinchoMono, kGothicProportional, kGothicMono};
  }
  return {kGothicMono};
}

bool IsMincho(Kind kind) { return kind == Kind::MinchoMono || kind == Kind::MinchoProportional; }

// Decodes one UTF-8 character at s[*i]; a malformed byte is returned alone.
u32 NextCodePoint(const std::string& s, size_t* i) {
  u8 b = static_cast<u8>(s[*i]);
  // The lead byte tells how many continuation bytes follow: E3 starts a character of three bytes,
  // so extra is 2.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  u32 cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  // A sequence cut off by the end of the string is not read past it. For E3 81 at the end, 0 + 2
  // >= 2 holds and E3 comes back alone.
  if (*i + extra >= s.size()) {
    ++*i;
    return b;
  }
  for (int k = 1; k <= extra; ++k) {
    u8 c = static_cast<u8>(s[*i + k]);
    if ((c & 0xC0) != 0x80) {
      // Skips one byte, not the whole presumed sequence, so a valid character right after the bad
      // byte is still decoded and the caller's loop moves on.
      ++*i;
      return b;
    }
    cp = cp << 6 | (c & 0x3F);
  }
  *i += 1 + extra;
  return cp;
}

// Accepts a font that declares Japanese, or failing that one whose character set holds both a
// hiragana letter (U+3042) and a kanji (U+6F22). The second test catches fonts with incomplete
// language data.
bool HasJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual)
    return true;
  FcCharSet* chars = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
         FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);
}

bool IsScalable(FcPattern* font) {
  FcBool outline = FcFalse;
  return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

// A font can carry several family names, often one per language. Each is tried, so its Japanese
// and its English name both match.
bool HasFamily(FcPattern* font, const std::string& normalized) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (NormalizeName(reinterpret_cast<const char*>(family)) == normalized) return true;
  return false;
}

FaceFile FaceOf(FcPattern* font) {
  FaceFile face;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  // An empty path is how a FaceFile says that there is no face; callers test it. A missing index,
  // by contrast, stays 0, the first face in the file.
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return face;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
    face.family = reinterpret_cast<const char*>(family);
  // The strings belong to the pattern, so they are copied into the result before the caller
  // destroys it.
  face.path = reinterpret_cast<const char*>(file);
  face.index = index;
  face.japanese = HasJapanese(font);
  return face;
}

// The caller destroys the pattern. A null family leaves the language as the sole wish.
FcPattern* JapanesePattern(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // fontconfig expects both substitutions before a match or sort: this one applies the user's
  // configuration, the next fills in what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The installed face of exactly this family with Japanese coverage, or none.
FaceFile MatchFamily(const std::string& family) {
  FaceFile face;
  FcPattern* pattern = JapanesePattern(family.c_str());
  if (!pattern) return face;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // FcFontMatch returns the nearest font even when the family is not installed, so its names are
  // compared with the one asked for. Without this the first substitute in a list would seem to be
  // present every time.
  if (match && HasFamily(match, NormalizeName(family)) && HasJapanese(match) && IsScalable(match))
    face = FaceOf(match);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return face;
}

// The best scalable face for a generic family, preferring Japanese coverage.
FaceFile MatchGeneric(const char* generic) {
  FaceFile face;
  FaceFile anyFace;
  FcPattern* pattern = JapanesePattern(generic);
  if (!pattern) return face;
  FcResult result = FcResultNoMatch;
  // Sorted from closest to farthest. FcFalse keeps fonts that add no new characters, which would
  // otherwise be trimmed away.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  for (int i = 0; sorted && i < sorted->nfont; ++i) {
    // Makes a new pattern on each turn, which is destroyed before the loop is left.
    FcPattern* font = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]);
    if (!font) continue;
    if (IsScalable(font)) {
      FaceFile candidate = FaceOf(font);
      if (!candidate.path.empty()) {
        // The closest scalable face is remembered in case none of the sorted fonts covers
        // Japanese.
        if (anyFace.path.empty()) anyFace = candidate;
        if (candidate.japanese) face = candidate;
      }
    }
    FcPatternDestroy(font);
    if (!face.path.empty()) break;
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  return face.path.empty() ? anyFace : face;
}

const WindowsName* FindWindowsName(const std::string& normalized) {
  for (const WindowsName& w : kWindowsNames)
    if (normalized == w.normalized) return &w;
  return nullptr;
}

FaceFile ResolveKind(Kind kind) {
  for (const char* const* list : CandidateLists(kind))
    for (int i = 0; list[i]; ++i) {
      FaceFile face = MatchFamily(list[i]);
      if (!face.path.empty()) return face;
    }
  FaceFile face = MatchGeneric(IsMincho(kind) ? "serif" : "sans-serif");
  // Showing Japanese matters more than the style: a sans-serif face with Japanese replaces a serif
  // one without it. If neither has it, the first face found is kept.
  if (!face.japanese) {
    FaceFile sans = MatchGeneric("sans-serif");
    if (sans.japanese || face.path.empty()) face = sans;
  }
  return face;
}

FaceFile ResolveUncached(const std::string& nameUtf8) {
  std::string normalized = NormalizeName(nameUtf8);
  // A listed Windows name goes straight to its substitutes, without a lookup under its own name.
  if (const WindowsName* w = FindWindowsName(normalized)) return ResolveKind(w->kind);
  if (!normalized.empty()) {
    // The lookup gets the name as given, since fontconfig does its own comparison; the normalized
    // form serves the table and the family check.
    FaceFile face = MatchFamily(nameUtf8);
    if (!face.path.empty()) return face;
  }
  return ResolveKind(Kind::GothicMono);
}

// The family's name in Japanese, or empty.
std::string JapaneseFamilyName(FcPattern* font) {
  std::string name;
  FcChar8* family = nullptr;
  FcChar8* lang = nullptr;
  // Family names and their languages are parallel lists, so entry k of one describes entry k of
  // the other. If several are marked "ja", the last one wins.
  for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &family) == FcResultMatch; ++k)
    if (FcPatternGetString(font, FC_FAMILYLANG, k, &lang) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(lang)) == "ja")
      name = reinterpret_cast<const char*>(family);
  return name;
}

// fontconfig's list of the scalable faces with Japanese coverage, with the
// properties asked for; null when it cannot be had. Destroy with
// FcFontSetDestroy.
FcFontSet* ListJapanese() {
  FcPattern* pattern = FcPatternCreate();
  // The fonts listed carry just these properties. There is no file, so FaceOf would find no path
  // in them, and no character set, so Japanese can be judged by language alone.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_OUTLINE, FC_LANG, nullptr);
  FcFontSet* set = nullptr;
  if (pattern && objects) {
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    set = FcFontList(nullptr, pattern, objects);
  }
  // The returned set does not depend on the pattern or the property list, so both can go now.
  if (pattern) FcPatternDestroy(pattern);
  if (objects) FcObjectSetDestroy(objects);
  return set;
}

bool EnsureInit() {
  // Runs once for the process, and a failure is remembered too.
  static bool ok = FcInit() == FcTrue;
  return ok;
}

}  // namespace

std::string NormalizeName(const std::string& nameUtf8) {
  std::string out;
  for (size_t i = 0; i < nameUtf8.size();) {
    u32 cp = NextCodePoint(nameUtf8, &i);
    if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;  // full-width ASCII
    if (cp == 0x3000 || cp == ' ' || cp == '\t') continue;
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    AppendUtf8(&out, cp);
  }
  return out;
}

// Caches by the exact name given, failures included, so a font installed while the process runs is
// not noticed for a name already asked.
FaceFile Resolve(const std::string& nameUtf8) {
  static std::map<std::string, FaceFile> cache;
  static bool warned = false;
  auto it = cache.find(nameUtf8);
  if (it != cache.end()) return it->second;
  FaceFile face;
  if (EnsureInit()) face = ResolveUncached(nameUtf8);
  // Warns once per process, however many names end without Japanese coverage.
  if (!face.japanese && !warned) {
    warned = true;
    std::fprintf(stderr, "tovarine: no Japanese font is installed (install fonts-ipafont-gothic); %s\n",
                 face.path.empty() ? "no font found at all" : "Japanese text will not show");
  }
  cache.emplace(nameUtf8, face);
  return face;
}

std::vector<FontFaceInfo> EnumerateJapanese() {
  std::vector<FontFaceInfo> faces;
  if (!EnsureInit()) return faces;
  FcFontSet* set = ListJapanese();
  std::set<std::string> seen;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* primary = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &primary) != FcResultMatch || !primary) continue;
    // fontconfig lists a family once for each distinct set of properties; the first entry stands
    // for the family.
    if (!seen.insert(reinterpret_cast<const char*>(primary)).second) continue;
    // Show the Japanese name of the family when it has one.
    std::string name = JapaneseFamilyName(font);
    if (name.empty()) name = reinterpret_cast<const char*>(primary);
    std::string cp932 = Utf8ToCp932(name);
    // Converting back must give the same name. A character code page 932 lacks would be altered,
    // and the name could no longer be used to find the face. Names starting with '@' are the
    // Windows convention for vertical faces and are left out. The primary name gets the same test
    // before the family is given up.
    if (Cp932ToUtf8(cp932) != name || cp932.empty() || cp932[0] == '@') {
      cp932 = Utf8ToCp932(reinterpret_cast<const char*>(primary));
      if (Cp932ToUtf8(cp932) != reinterpret_cast<const char*>(primary) || cp932.empty() || cp932[0] == '@')
        continue;
    }
    // Fonts that state no spacing leave this untouched and count as proportional.
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    faces.push_back({cp932, spacing >= FC_DUAL});
  }
  if (set) FcFontSetDestroy(set);
  std::sort(faces.begin(), faces.end(),
            [](const FontFaceInfo& a, const FontFaceInfo& b) { return a.name < b.name; });
  // Different families can end up with the same name. unique removes neighbours only, so it relies
  // on the sort above.
  faces.erase(std::unique(faces.begin(), faces.end(),
                          [](const FontFaceInfo& a, const FontFaceInfo& b) { return a.name == b.name; }),
              faces.end());
  return faces;
}

// Reports each listed font with its properties and drops nothing but fonts without a family name.
// Choosing and removing duplicates is left to FilterFixedJapaneseFaces, so a family can appear
// several times.
std::vector<FontFaceCandidate> ListFaceCandidates() {
  std::vector<FontFaceCandidate> candidates;
  if (!EnsureInit()) return candidates;
  FcFontSet* set = ListJapanese();
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* primary = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &primary) != FcResultMatch || !primary) continue;
    FontFaceCandidate c;
    c.family = reinterpret_cast<const char*>(primary);
    c.japaneseName = JapaneseFamilyName(font);
    c.scalable = IsScalable(font);
    FcLangSet* langs = nullptr;
    c.japanese = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
                 FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    c.fixedPitch = spacing >= FC_DUAL;  // dual, mono or char cell
    candidates.push_back(std::move(c));
  }
  if (set) FcFontSetDestroy(set);
  return candidates;
}

bool HasJapaneseFace() {
  static int known = -1;
  // -1 means not asked yet. An empty name resolves to the default gothic face, so this tells
  // whether the fallback can show Japanese.
  if (known < 0) known = Resolve("").japanese ? 1 : 0;
  return known == 1;
}

}  // namespace plat::fontmatch

namespace plat {

// Works on the candidates alone, without fontconfig, and keeps their order. The names come out in
// code page 932.
std::vector<std::string> FilterFixedJapaneseFaces(const std::vector<FontFaceCandidate>& candidates) {
  constexpr size_t kFaceNameLimit = 32;  // the face-name field holds 31 bytes and a NUL
  std::vector<std::string> names;
  std::set<std::string> families;
  for (const FontFaceCandidate& c : candidates) {
    if (!c.scalable || !c.japanese || !c.fixedPitch || c.family.empty()) continue;
    const std::string& name = c.japaneseName.empty() ? c.family : c.japaneseName;
    std::string cp932 = Utf8ToCp932(name);
    // Counts bytes, not characters: 15 two-byte characters take 30 and fit, 16 take 32 and do not.
    // A name is left out rather than cut, since a shortened one would not match its family.
    if (Cp932ToUtf8(cp932) != name || cp932.size() >= kFaceNameLimit || cp932[0] == '@') continue;
    // The family is recorded only once a name has passed, so a rejected candidate does not block a
    // later one of the same family.
    if (!families.insert(c.family).second) continue;
    names.push_back(std::move(cp932));
  }
  return names;
}

}  // namespace plat
