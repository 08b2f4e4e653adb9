// Save-game bytes: written field by field, and read back field by field only
// after the size and every field have been checked.
#include "app/SaveFile.h"

#include <cstdio>
#include <cstring>

#include "script/ScriptOpcode.h"

namespace {

constexpr char kFileMagic[4] = {'s', 'a', 'v', 'x'};
// Fills the header up to the thumbnail: 4 + 4 + 512 + 16 + 4 + 40 = 580, which is
// kSaveThumbnailAt.
constexpr size_t kReservedSize = 40;
// Where the two counts lie, from the start of the file.
constexpr size_t kFrameCountAt = kSaveHeaderSize + 84;
// The frame count follows the script header and two i32 (76 + 4 + 4 = 84). The sprite count
// follows that count, 1,024 bytes of flags, three text fields and the background entry: 88 + 1024
// + 768 + 4 = 1884.
constexpr size_t kSpriteCountAt = kSaveHeaderSize + 1884;

// Appends to a vector it does not own. Integers are split by shifts, low byte first, so the file
// does not depend on the machine's byte order.
class Writer {
 public:
  explicit Writer(std::vector<u8>* out) : out_(out) {}
  void Bytes(const void* p, size_t n) {
    const u8* b = static_cast<const u8*>(p);
    out_->insert(out_->end(), b, b + n);
  }
  void Zeros(size_t n) { out_->insert(out_->end(), n, 0); }
  void U16(u16 v) { out_->insert(out_->end(), {static_cast<u8>(v), static_cast<u8>(v >> 8)}); }
  void U32(u32 v) {
    out_->insert(out_->end(),
                 {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)});
  }
  void I32(i32 v) { U32(static_cast<u32>(v)); }
  // A text field of `size` bytes: at most size - 1 bytes of text, then zeros.
  void Text(const char* text, size_t size) {
    // Stopping at size - 1 leaves room for at least one zero: 256 bytes without a terminator are
    // written as 255 and one zero, which is what FieldsTerminated demands on reading.
    const size_t length = strnlen(text, size - 1);
    Bytes(text, length);
    Zeros(size - length);
  }
  // A script header: the name terminated inside its 64 bytes, the rest as it is.
  void ScriptHeader(const u8* header) {
    Text(reinterpret_cast<const char*>(header), kScriptNameSize);
    Bytes(header + kScriptNameSize, kScriptHeaderCopy - kScriptNameSize);
  }

 private:
  std::vector<u8>* out_;
};

// Reads a buffer whose size has been checked: every read lies inside it.
class Reader {
 public:
  Reader(const u8* p, size_t at) : p_(p), at_(at) {}
  // Checks no bounds; DecodeSaveGame has to compare the size with the counts before it reads on.
  void Bytes(void* dst, size_t n) {
    std::memcpy(dst, p_ + at_, n);
    at_ += n;
  }
  u16 U16() {
    const u16 v = static_cast<u16>(p_[at_] | p_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  u32 U32() {
    // Each byte is widened to u32 before the shift, since a byte of 0x80 or more shifted by 24
    // would overflow a signed int.
    const u32 v = static_cast<u32>(p_[at_]) | static_cast<u32>(p_[at_ + 1]) << 8 |
                  static_cast<u32>(p_[at_ + 2]) << 16 | static_cast<u32>(p_[at_ + 3]) << 24;
    at_ += 4;
    return v;
  }
  i32 I32() { return static_cast<i32>(U32()); }
  void Skip(size_t n) { at_ += n; }
  size_t At() const { return at_; }

 private:
  const u8* p_;
  size_t at_;
};

bool HasNul(const u8* bytes, size_t at, size_t within) { return std::memchr(bytes + at, 0, within) != nullptr; }

// Every text field of the file terminated inside its size.
bool FieldsTerminated(const u8* bytes, u32 sprites, u32 frames) {
  if (!HasNul(bytes, kSaveCaption1At, kTextFieldSize) || !HasNul(bytes, kSaveCaption2At, kTextFieldSize)) {
    return false;
  }
  const size_t body = kSaveHeaderSize;
  if (!HasNul(bytes, body, kScriptNameSize)) return false;
  // Music name, voice archive and background path: the first starts after the 88 bytes up to the
  // frame count and the 1,024 bytes of local flags, the others 256 bytes further on each.
  for (size_t field : {size_t{1112}, size_t{1368}, size_t{1624}}) {
    if (!HasNul(bytes, body + field, kTextFieldSize)) return false;
  }
  size_t at = kSaveFixedSize;
  // The path comes first in a sprite record, so the record's start is also the field's start.
  for (u32 i = 0; i < sprites; ++i, at += kSaveSpriteRecordSize) {
    if (!HasNul(bytes, at, kTextFieldSize)) return false;
  }
  // `at` carries on from the end of the last sprite, where the call frames begin. In a frame the
  // voice archive lies behind the 76-byte header and two i32, hence 84.
  for (u32 i = 0; i < frames; ++i, at += kSaveCallFrameSize) {
    if (!HasNul(bytes, at, kScriptNameSize) || !HasNul(bytes, at + 84, kTextFieldSize)) return false;
  }
  return true;
}

}  // namespace

// Pads the number to three digits, so slot 7 gives save007 in the name; the buffer has room for
// any int.
std::string SaveSlotPath(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "save\\tvn_save%03d.dat", slot);
  return name;
}

// The order of the writes is the file format. DecodeSaveGame reads in the same order and finds
// both counts at fixed offsets, so a field added, moved or resized here has to change there and in
// the size constants too.
std::vector<u8> EncodeSaveGame(const SaveGameData& data) {
  std::vector<u8> out;
  out.reserve(kSaveFixedSize + data.sprites.size() * kSaveSpriteRecordSize +
              data.callFrames.size() * kSaveCallFrameSize);
  Writer w(&out);
  w.Bytes(kFileMagic, sizeof kFileMagic);
  w.U32(kSaveMagic);
  w.Text(data.caption1, kTextFieldSize);
  w.Text(data.caption2, kTextFieldSize);
  const plat::LocalDateTime& t = data.savedAt;
  for (u16 v : {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds}) w.U16(v);
  w.I32(data.frameStyle);
  w.Zeros(kReservedSize);
  // A thumbnail of any other size, empty included, is written as zeros of the full length, because
  // everything after it lies at a fixed offset.
  if (data.thumbnail.size() == kThumbnailBytes) {
    w.Bytes(data.thumbnail.data(), kThumbnailBytes);
  } else {
    w.Zeros(kThumbnailBytes);
  }

  w.ScriptHeader(data.script);
  w.I32(data.position);
  w.I32(data.ifDepth);
  w.U32(static_cast<u32>(data.callFrames.size()));
  for (i32 flag : data.localFlags) w.I32(flag);
  w.Text(data.bgmName, kTextFieldSize);
  w.Text(data.voiceArchive, kTextFieldSize);
  w.Text(data.backgroundPath, kTextFieldSize);
  w.I32(data.backgroundIndex);
  w.U32(static_cast<u32>(data.sprites.size()));

  for (const SavedSprite& s : data.sprites) {
    w.Text(s.path, kTextFieldSize);
    for (i32 v : {s.entryIndex, s.key, s.x, s.y, s.blur}) w.I32(v);
  }
  for (const CallFrame& f : data.callFrames) {
    w.ScriptHeader(reinterpret_cast<const u8*>(f.script));
    w.I32(f.position);
    w.I32(f.ifDepth);
    w.Text(f.voiceArchive, kTextFieldSize);
  }
  return out;
}

int DecodeSaveGame(const u8* bytes, size_t size, SaveGameData* out) {
  // The fixed part must be there in full before the magics and the two counts can be read.
  if (!bytes || size < kSaveFixedSize) return 0;
  Reader r(bytes, 0);
  char magic[4];
  r.Bytes(magic, sizeof magic);
  // When both magics match, the reader stands at byte 8, the start of caption 1.
  if (std::memcmp(magic, kFileMagic, sizeof magic) != 0 || r.U32() != kSaveMagic) return 0;
  // Separate readers fetch the counts ahead of time without moving `r`.
  const u32 frames = Reader(bytes, kFrameCountAt).U32();
  const u32 sprites = Reader(bytes, kSpriteCountAt).U32();
  if (sprites > kSaveMaxSprites) return 0;
  // Worked out in 64 bits, so that a huge frame count cannot wrap round to a matching size. Two
  // sprites and one frame need 79,268 + 552 + 340 = 80,160 bytes.
  const u64 expected = u64{kSaveFixedSize} + u64{sprites} * kSaveSpriteRecordSize + u64{frames} * kSaveCallFrameSize;
  if (expected != size) return 0;
  // Has to follow the size check, as it walks through every record the counts announce.
  if (!FieldsTerminated(bytes, sprites, frames)) return 0;

  // Filled locally and moved out at the end, so a refused file leaves *out as it was.
  SaveGameData d;
  r.Bytes(d.caption1, kTextFieldSize);
  r.Bytes(d.caption2, kTextFieldSize);
  plat::LocalDateTime& t = d.savedAt;
  for (u16* v : {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds}) {
    *v = r.U16();
  }
  d.frameStyle = r.I32();
  r.Skip(kReservedSize);
  d.thumbnail.assign(bytes + r.At(), bytes + r.At() + kThumbnailBytes);
  r.Skip(kThumbnailBytes);

  // Copied raw: the name's terminator has been checked already, and the 12 bytes behind the name
  // are kept as they are.
  r.Bytes(d.script, kScriptHeaderCopy);
  d.position = r.I32();
  d.ifDepth = r.I32();
  r.Skip(4);  // the frame count, read above
  for (i32& flag : d.localFlags) flag = r.I32();
  r.Bytes(d.bgmName, kTextFieldSize);
  r.Bytes(d.voiceArchive, kTextFieldSize);
  r.Bytes(d.backgroundPath, kTextFieldSize);
  d.backgroundIndex = r.I32();
  r.Skip(4);  // the sprite count

  d.sprites.resize(sprites);
  for (SavedSprite& s : d.sprites) {
    r.Bytes(s.path, kTextFieldSize);
    // The list must keep the order in which EncodeSaveGame writes these five values.
    for (i32* v : {&s.entryIndex, &s.key, &s.x, &s.y, &s.blur}) *v = r.I32();
  }
  d.callFrames.resize(frames);
  for (CallFrame& f : d.callFrames) {
    r.Bytes(f.script, kScriptHeaderCopy);
    f.position = r.I32();
    f.ifDepth = r.I32();
    r.Bytes(f.voiceArchive, kTextFieldSize);
  }
  *out = std::move(d);
  return 1;
}
