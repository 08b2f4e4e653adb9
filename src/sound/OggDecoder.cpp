// Ogg Vorbis decoding through vorbisfile.
#include "sound/OggDecoder.h"

// The default callbacks call C stdio; music goes through the platform files.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Files.h"

// A music file read through the platform, and the position vorbisfile asked for.
struct OggFileSource {
  plat::ReadFile file;
  u64 pos = 0;
};

namespace {

// Largest PCM a whole-file decode keeps in memory (about 25 minutes of 44.1 kHz
// stereo); a longer sound fails to load.
constexpr u64 kMaxMemoryPcmBytes = u64{256} << 20;
// Largest stream estimate: the image size must fit in 32 bits.
constexpr u64 kMaxEstimateBytes = 0xFFFFFFFFull - kWavHeaderSize;
// First allocation at most (the estimate comes from the file and is untrusted).
constexpr u64 kInitialPcmBytes = u64{16} << 20;
constexpr size_t kReadChunk = 4096;

void Put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

void Put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// PCM bytes of t seconds, in whole frames, bounded: a length that is not a
// number, not positive or too long gives 0 or the bound.
u32 EstimatePcmBytes(double seconds, u16 channels, u32 rate) {
  const u64 block = static_cast<u64>(channels) * 2;
  if (!(seconds > 0.0) || block == 0 || rate == 0) return 0;
  const u64 maxFrames = kMaxEstimateBytes / block;
  const double frames = std::ceil(seconds * static_cast<double>(rate));
  if (!(frames < static_cast<double>(maxFrames))) return static_cast<u32>(maxFrames * block);
  return static_cast<u32>(static_cast<u64>(frames) * block);
}

// A chained file may change its channels or rate from one link to the next;
// PCM of another shape than the header's would be misread, so it counts as an
// error.
bool SameShape(OggVorbis_File* vf, int link, u16 channels, u32 rate) {
  const vorbis_info* info = ov_info(vf, link);
  return info && info->channels == channels && info->rate == static_cast<long>(rate);
}

// vorbisfile callbacks over an open music file (read, seek, tell); the
// decoder closes the file itself.
size_t OggFileRead(void* destination, size_t size, size_t count, void* source) {
  auto* src = static_cast<OggFileSource*>(source);
  if (!destination || size == 0) return 0;
  if (count > std::numeric_limits<size_t>::max() / size) count = std::numeric_limits<size_t>::max() / size;
  const size_t got = src->file.Read(destination, size * count);
  src->pos += got;
  return got / size;
}

int OggFileSeek(void* source, i64 offset, int whence) {
  auto* src = static_cast<OggFileSource*>(source);
  i64 base = 0;
  switch (whence) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<i64>(src->pos);
      break;
    case SEEK_END:
      base = static_cast<i64>(src->file.Size());
      break;
    default:
      return -1;
  }
  // Both terms lie within 0..2^63-1 and -2^63..2^63-1; the sum is formed
  // only when it cannot overflow. The file refuses positions past its end.
  if (offset > 0 && base > std::numeric_limits<i64>::max() - offset) return -1;
  const i64 target = base + offset;
  if (target < 0 || !src->file.Seek(static_cast<u64>(target))) return -1;
  src->pos = static_cast<u64>(target);
  return 0;
}

long OggFileTell(void* source) {
  const u64 pos = static_cast<OggFileSource*>(source)->pos;
  return pos > static_cast<u64>(std::numeric_limits<long>::max()) ? -1 : static_cast<long>(pos);
}

}  // namespace

size_t OggMemRead(void* destination, size_t size, size_t count, void* source) {
  auto* src = static_cast<OggMemorySource*>(source);
  if (!destination || !src) return 0;
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) count = std::numeric_limits<size_t>::max() / size;
  const u64 wanted = static_cast<u64>(size) * count;
  // Positions are kept within 0..INT32_MAX; one past the size reads nothing.
  const i64 available = static_cast<i64>(src->size) - static_cast<i64>(src->pos);
  if (src->pos < 0 || available <= 0 || wanted == 0) return 0;
  const u64 n = wanted < static_cast<u64>(available) ? wanted : static_cast<u64>(available);
  std::memcpy(destination, src->data + src->pos, n);
  src->pos = static_cast<i32>(src->pos + static_cast<i64>(n));
  return static_cast<size_t>(n);
}

int OggMemSeek(void* source, i64 offset, int whence) {
  auto* src = static_cast<OggMemorySource*>(source);
  if (!src) return -1;
  // In 64 bits; a position before the start or beyond what the position can
  // hold is refused and leaves the position as it was.
  constexpr i64 kLimit = std::numeric_limits<i32>::max();
  if (offset < -kLimit || offset > kLimit) return -1;
  i64 target = 0;
  switch (whence) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = static_cast<i64>(src->pos) + offset;
      break;
    case SEEK_END:
      target = static_cast<i64>(src->size) + offset;
      break;
    default:
      return 0;
  }
  if (target < 0 || target > kLimit) return -1;
  src->pos = static_cast<i32>(target);
  return 0;
}

int OggMemClose(void*) { return 0; }

long OggMemTell(void* source) {
  auto* src = static_cast<OggMemorySource*>(source);
  return src ? src->pos : 0;
}

WavHeaderRecord MakeWavHeader(u16 channels, u32 rate, u32 dataSize) {
  WavHeaderRecord h;
  h.riffSize = dataSize + 38;
  h.fmtSize = 18;
  h.format.formatTag = 1;
  h.format.channels = channels;
  h.format.samplesPerSec = rate;
  h.format.avgBytesPerSec = static_cast<u32>(static_cast<u64>(channels) * rate * 2);
  h.format.blockAlign = static_cast<u16>(channels * 2);
  h.format.bitsPerSample = 16;
  h.format.extraSize = 18;
  h.dataSize = dataSize;
  return h;
}

void WriteWavHeader(const WavHeaderRecord& h, u8* out) {
  std::memcpy(out, "RIFF", 4);
  Put32(out + 4, h.riffSize);
  std::memcpy(out + 8, "WAVE", 4);
  std::memcpy(out + 12, "fmt ", 4);
  Put32(out + 16, h.fmtSize);
  Put16(out + 20, h.format.formatTag);
  Put16(out + 22, h.format.channels);
  Put32(out + 24, h.format.samplesPerSec);
  Put32(out + 28, h.format.avgBytesPerSec);
  Put16(out + 32, h.format.blockAlign);
  Put16(out + 34, h.format.bitsPerSample);
  Put16(out + 36, h.format.extraSize);
  std::memcpy(out + 38, "data", 4);
  Put32(out + 42, h.dataSize);
}

OggDecoder::OggDecoder() : vorbisFile_(new OggVorbis_File), stream_(new OggFileSource) {
  std::memset(vorbisFile_.get(), 0, sizeof(OggVorbis_File));
}

OggDecoder::~OggDecoder() { Release(); }

void OggDecoder::Release() {
  std::vector<u8>().swap(image);
  if (streaming_) {
    ov_clear(vorbisFile_.get());
    streaming_ = false;
  }
  stream_->file.Close();
  stream_->pos = 0;
  std::memset(vorbisFile_.get(), 0, sizeof(OggVorbis_File));
  header = WavHeaderRecord{};
  imageSize = 0;
}

int OggDecoder::DecodeMemory(const u8* data, u32 size) {
  Release();
  if (!data && size > 0) return 0;
  OggMemorySource source{data, 0, size};
  const ov_callbacks callbacks{OggMemRead, OggMemSeek, OggMemClose, OggMemTell};
  OggVorbis_File* vf = vorbisFile_.get();
  if (ov_open_callbacks(&source, vf, nullptr, 0, callbacks) != 0) {
    std::memset(vf, 0, sizeof(OggVorbis_File));
    return 0;
  }
  const vorbis_info* info = ov_info(vf, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > 0x7FFFFFFF) {
    ov_clear(vf);
    return 0;
  }
  const u16 channels = static_cast<u16>(info->channels);
  const u32 rate = static_cast<u32>(info->rate);
  const u32 block = channels * 2u;
  // The length only sizes the first allocation; the PCM is whatever decodes.
  const u64 estimate = EstimatePcmBytes(ov_time_total(vf, -1), channels, rate);
  // Decoded straight into the image, which grows when the estimate was short.
  std::vector<u8> out(
      static_cast<size_t>(kWavHeaderSize + (estimate < kInitialPcmBytes ? estimate : kInitialPcmBytes)) + kReadChunk);
  size_t used = kWavHeaderSize;
  for (;;) {
    if (out.size() - used < kReadChunk) out.resize(out.size() * 2);
    int link = 0;
    const long got =
        ov_read(vf, reinterpret_cast<char*>(out.data() + used), static_cast<int>(out.size() - used), 0, 2, 1, &link);
    if (got == 0) break;
    if (got < 0 || !SameShape(vf, link, channels, rate) ||
        used - kWavHeaderSize + static_cast<u64>(got) > kMaxMemoryPcmBytes) {
      ov_clear(vf);
      std::memset(vf, 0, sizeof(OggVorbis_File));
      return 0;
    }
    used += static_cast<size_t>(got);
  }
  ov_clear(vf);
  std::memset(vf, 0, sizeof(OggVorbis_File));
  // Whole frames only.
  const u32 done = static_cast<u32>((used - kWavHeaderSize) / block * block);
  out.resize(kWavHeaderSize + done);
  header = MakeWavHeader(channels, rate, done);
  imageSize = done + kWavHeaderSize;
  WriteWavHeader(header, out.data());
  image = std::move(out);
  return 1;
}

int OggDecoder::OpenStream(std::string_view gamePath) {
  Release();
  return stream_->file.Open(gamePath) ? OpenStreamFile() : 0;
}

int OggDecoder::OpenStreamHost(const std::string& hostPath) {
  Release();
  return stream_->file.OpenHost(hostPath) ? OpenStreamFile() : 0;
}

int OggDecoder::OpenStreamFile() {
  OggVorbis_File* vf = vorbisFile_.get();
  const ov_callbacks callbacks{OggFileRead, OggFileSeek, nullptr, OggFileTell};
  if (ov_open_callbacks(stream_.get(), vf, nullptr, 0, callbacks) < 0) {
    Release();
    return 0;
  }
  streaming_ = true;
  const vorbis_info* info = ov_info(vf, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || info->rate > 0x7FFFFFFF) {
    Release();
    return 0;
  }
  const u16 channels = static_cast<u16>(info->channels);
  const u32 rate = static_cast<u32>(info->rate);
  const u32 estimate = EstimatePcmBytes(ov_time_total(vf, -1), channels, rate);
  header = MakeWavHeader(channels, rate, estimate);
  imageSize = estimate + kWavHeaderSize;
  return 1;
}

long OggDecoder::Read(u8* out, u32 bytes) {
  if (!streaming_) return -1;
  const int want = bytes > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(bytes);
  int link = 0;
  const long got = ov_read(vorbisFile_.get(), reinterpret_cast<char*>(out), want, 0, 2, 1, &link);
  if (got > 0 && !SameShape(vorbisFile_.get(), link, header.format.channels, header.format.samplesPerSec)) return -1;
  return got;
}

int OggDecoder::Rewind() {
  if (!streaming_) return 0;
  return ov_raw_seek(vorbisFile_.get(), 0) == 0 ? 1 : 0;
}
