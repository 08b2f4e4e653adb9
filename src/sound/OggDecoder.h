// Ogg Vorbis decoding: whole files held in memory become a RIFF/WAVE image of
// 16-bit PCM; music files on disk stay open and are read piece by piece.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

struct OggVorbis_File;
struct OggFileSource;

// The data source of a whole-file decode. The bytes belong to the caller.
struct OggMemorySource {
  const u8* data = nullptr;
  i32 pos = 0;
  u32 size = 0;
};

// vorbisfile callbacks over an OggMemorySource (read, seek, close, tell).
size_t OggMemRead(void* destination, size_t size, size_t count, void* source);
int OggMemSeek(void* source, i64 offset, int whence);
int OggMemClose(void* source);
long OggMemTell(void* source);

inline constexpr u32 kWavHeaderSize = 46;

// The 16-bit PCM format of a decoded sound.
struct WaveFormat {
  u16 formatTag = 0;
  u16 channels = 0;
  u32 samplesPerSec = 0;
  u32 avgBytesPerSec = 0;
  u16 blockAlign = 0;
  u16 bitsPerSample = 0;
  u16 extraSize = 0;
};

// The values that head a WAV image.
struct WavHeaderRecord {
  u32 riffSize = 0;
  u32 fmtSize = 0;
  WaveFormat format;
  u32 dataSize = 0;
};

// Writes the 46-byte header of a WAV image for the record.
void WriteWavHeader(const WavHeaderRecord& header, u8* out);
// Fills a record for 16-bit PCM of the given shape and data size.
WavHeaderRecord MakeWavHeader(u16 channels, u32 rate, u32 dataSize);

// One decoder, either for a whole file in memory or for a stream from disk.
class OggDecoder {
 public:
  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Decodes a whole Ogg file into image (header and PCM). 1/0; on failure the
  // decoder is empty.
  int DecodeMemory(const u8* data, u32 size);
  // Opens a music file (a game path) for streaming. 1/0.
  int OpenStream(std::string_view gamePath);
  // The same for a host path.
  int OpenStreamHost(const std::string& hostPath);
  // Ends either mode; the decoder is empty afterwards.
  void Release();

  // Stream mode: reads up to bytes of PCM; >0 bytes, 0 at the end, <0 error.
  long Read(u8* out, u32 bytes);
  // Stream mode: back to the start. 1/0.
  int Rewind();
  bool IsStreaming() const { return streaming_; }

  const u8* Pcm() const { return image.size() >= kWavHeaderSize ? image.data() + kWavHeaderSize : nullptr; }

  std::vector<u8> image;
  u32 imageSize = 0;
  WavHeaderRecord header;

 private:
  // Starts streaming from the file just opened in stream_. 1/0.
  int OpenStreamFile();

  std::unique_ptr<OggVorbis_File> vorbisFile_;
  std::unique_ptr<OggFileSource> stream_;
  bool streaming_ = false;
};
