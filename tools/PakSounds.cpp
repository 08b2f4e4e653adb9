// `tvn pak` for sound archives (kind 4): each entry is one whole Ogg Vorbis
// file. create encodes WAV files or stores Ogg files as they are, the two told
// apart by their content, whatever their names; extract writes the PCM exactly
// as the engine decodes it, as a WAV file.
#include <vorbis/vorbisenc.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileSignature.h"
#include "OggEncode.h"
#include "PakKinds.h"
#include "platform/Files.h"
#include "sound/OggDecoder.h"

namespace {

// Reads four bytes, low byte first, whatever the host's byte order: 44 AC 00 00 gives 44100. Each
// byte is widened to u32 before the shift, so a top byte of 0x80 or more does not run into the
// sign bit of an int. The caller must make sure that four bytes are there.
u32 Get32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 Get16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

// Low byte first, the order WAV uses: 36 is written as 24 00 00 00.
void Append32(std::vector<u8>* out, u32 v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(v >> (8 * i)));
}
void Append16(std::vector<u8>* out, u16 v) {
  out->push_back(static_cast<u8>(v));
  out->push_back(static_cast<u8>(v >> 8));
}

// Copies the page at once, because its header and body point into libogg's own buffers, which
// later calls on the stream may reuse.
void AppendPage(const ogg_page& page, std::vector<u8>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

// Only s is folded to lower case, so tail must be given in lower case: "A.OGG" matches ".ogg".
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  // Keeps s.size() - n below from wrapping round when s is the shorter one.
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[s.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

int ReadSoundEntry(const std::string& archivePath, u32 index, std::vector<u8>* data, std::string* error) {
  PakArchive archive;
  PakEntry entry;
  if (!archive.OpenHost(archivePath) || !archive.Locate(index, &entry) || !archive.ReadEntryData(entry, data)) {
    *error = archivePath + ": entry " + std::to_string(index) + " cannot be read";
    return 0;
  }
  return 1;
}

// Produces the bytes of one entry. Ogg input is decoded once as a check and then stored unchanged;
// WAV input is parsed and encoded. *error always names the input path.
int MakeSound(const std::string& inputPath, const PakCreateOptions& options, std::vector<u8>* data,
              std::string* error) {
  std::vector<u8> bytes;
  if (!plat::ReadHostFile(inputPath, &bytes)) {
    *error = inputPath + ": cannot read";
    return 0;
  }
  // The content decides; a file that is neither Ogg nor WAV is refused by the
  // check its name asks for.
  const FileFormat format = FormatOfContent(bytes);
  // The name counts only when the content is neither format. A WAV file called x.ogg is still
  // encoded, while an unknown file called x.ogg goes to the Ogg check and gets its message. With
  // --as-is every input takes the Ogg path, WAV files included.
  const bool ogg = format == FileFormat::Ogg || (format != FileFormat::Wav && EndsWith(inputPath, ".ogg"));
  if (options.asIs || ogg) {
    OggDecoder check;
    // The size is tested first because the decoder takes a 32-bit length, and the cast would cut a
    // larger one short.
    if (bytes.size() > 0xFFFFFFFFu || !check.DecodeMemory(bytes.data(), static_cast<u32>(bytes.size()))) {
      *error = inputPath + ": not an Ogg Vorbis file of 1 or 2 channels";
      return 0;
    }
    *data = std::move(bytes);
    return 1;
  }
  PcmClip clip;
  // ParseWav reports only what is wrong; the path is put in front here.
  if (!ParseWav(bytes, &clip, error)) {
    *error = inputPath + ": " + *error;
    return 0;
  }
  if (!EncodeOggVorbis(clip, data)) {
    *error = inputPath + ": cannot encode as Ogg Vorbis";
    return 0;
  }
  return 1;
}

// Decodes the whole entry to learn its length, so listing a sound archive costs a full decode per
// sound. Any failure gives a fixed phrase and the listing goes on.
std::string DescribeSound(const std::string& archivePath, const PakEntry& entry) {
  std::vector<u8> data;
  std::string error;
  OggDecoder decoder;
  if (!ReadSoundEntry(archivePath, entry.index, &data, &error) ||
      !decoder.DecodeMemory(data.data(), static_cast<u32>(data.size())))
    return "broken sound";
  const WavHeaderRecord& h = decoder.header;
  // blockAlign is the number of bytes in one frame, and zero would divide by zero. For 16-bit
  // stereo it is 4, so 176400 bytes of PCM are 44100 frames.
  const u32 frames = h.format.blockAlign ? h.dataSize / h.format.blockAlign : 0;
  return "ogg " + std::to_string(h.format.channels) + " ch " + std::to_string(h.format.samplesPerSec) + " Hz " +
         std::to_string(frames) + " frames";
}

int ExtractSound(const std::string& archivePath, u32 index, const std::string& outputPath, std::string* error) {
  std::vector<u8> data;
  if (!ReadSoundEntry(archivePath, index, &data, error)) return 0;
  OggDecoder decoder;
  if (!decoder.DecodeMemory(data.data(), static_cast<u32>(data.size()))) {
    *error = archivePath + ": entry " + std::to_string(index) + " is not a decodable Ogg Vorbis file";
    return 0;
  }
  PcmClip clip;
  clip.channels = decoder.header.format.channels;
  clip.rate = decoder.header.format.samplesPerSec;
  // dataSize counts bytes and each sample takes two. The result covers all channels together: 8
  // bytes of stereo are 4 samples, or 2 frames.
  clip.samples.resize(decoder.header.dataSize / 2);
  const u8* pcm = decoder.Pcm();
  for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = static_cast<i16>(Get16(pcm + 2 * i));
  const std::vector<u8> wav = BuildWav(clip);
  if (!plat::WriteHostFileAtomic(outputPath, wav.data(), wav.size())) {
    *error = outputPath + ": cannot write";
    return 0;
  }
  return 1;
}

}  // namespace

// Encodes a whole clip in memory: the three Vorbis headers first, then the samples in chunks, each
// drained into packets and pages before the next. Returns 0 with *out empty when the channel count
// or rate is out of range or libvorbis refuses the settings.
int EncodeOggVorbis(const PcmClip& clip, std::vector<u8>* out, float quality, int serial) {
  out->clear();
  // The rate limit keeps the cast to long below in range where long has only 32 bits.
  if (clip.channels < 1 || clip.channels > 2 || clip.rate == 0 || clip.rate > 0x7FFFFFFF) return 0;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Nothing but vi has been set up at this point, so it is all there is to clear on this way out.
  if (vorbis_encode_init_vbr(&vi, clip.channels, static_cast<long>(clip.rate), quality) != 0) {
    vorbis_info_clear(&vi);
    return 0;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial number keeps the output the same for the same input.
  ogg_stream_init(&os, serial);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing forces the headers out even though they do not fill a page. The audio then starts on
  // a fresh page, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(page, out);

  const u64 frames = clip.Frames();
  const u64 chunk = 1024;
  u64 done = 0;
  bool eos = false;
  // Each turn feeds up to 1024 frames, and one last turn feeds none. A clip of 2500 frames goes in
  // as 1024, 1024, 452 and 0; an empty clip goes straight to the last turn.
  while (!eos) {
    const u64 n = frames - done < chunk ? frames - done : chunk;
    if (n == 0) {
      // Writing zero frames tells libvorbis that the input has ended, so that it gives out its
      // remaining blocks and marks the last packet as the end of the stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // The clip interleaves its channels while libvorbis wants one array for each. Dividing by
      // 32768 maps -32768 to -1.0 and 16384 to 0.5.
      for (u64 i = 0; i < n; ++i)
        for (u16 c = 0; c < clip.channels; ++c)
          buffer[c][i] = clip.samples[(done + i) * clip.channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // A chunk may yield no block or several, so this runs until the encoder wants more input. The
    // packets come from the bitrate calls, which is why vorbis_analysis gets no packet to fill.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        // pageout hands over a page only when enough data has gathered; the rest waits in the
        // stream for a later turn or the final flush.
        while (ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(page, out);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // Writes whatever is still short of a full page and ends the loop, whether or not an
    // end-of-stream page was seen above.
    if (n == 0) {
      while (ogg_stream_flush(&os, &page) != 0) AppendPage(page, out);
      eos = true;
    }
  }
  // Released in reverse order of set-up: the block and the encoder state refer to vi, so vi goes
  // last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return 1;
}

// Walks the RIFF chunks up to the first data chunk and ignores whatever follows it. Chunks of
// other types are skipped. On failure *clip may already hold the channels and rate.
int ParseWav(const std::vector<u8>& bytes, PcmClip* clip, std::string* error) {
  if (FormatOfContent(bytes) != FileFormat::Wav) {
    *error = "not a RIFF/WAVE file";
    return 0;
  }
  bool haveFormat = false;
  // Skips "RIFF", the 32-bit size and "WAVE". The size in that header is not used; the real length
  // of bytes sets the limit.
  u64 at = 12;
  while (at + 8 <= bytes.size()) {
    const u8* chunk = bytes.data() + at;
    // Held in 64 bits so that the sums with body cannot wrap, even for a size of 0xFFFFFFFF.
    const u64 size = Get32(chunk + 4);
    const u64 body = at + 8;
    if (body + size > bytes.size()) {
      *error = "a chunk runs past the end of the file";
      return 0;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Offsets count from the chunk's 8-byte header: format tag at 8, channels at 10, rate at 12,
      // bits per sample at 22. Testing size first keeps these reads inside the chunk. Only tag 1
      // is taken, so 16-bit PCM under the extensible tag is refused.
      if (size < 16 || Get16(chunk + 8) != 1 || Get16(chunk + 22) != 16) {
        *error = "not 16-bit PCM";
        return 0;
      }
      clip->channels = Get16(chunk + 10);
      clip->rate = Get32(chunk + 12);
      if (clip->channels < 1 || clip->channels > 2 || clip->rate == 0) {
        *error = "needs 1 or 2 channels and a sample rate";
        return 0;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The channel count is the divisor below and is known only once the format chunk has been
      // read.
      if (!haveFormat) {
        *error = "data before the format chunk";
        return 0;
      }
      // Rounds down to whole frames: 10 bytes of stereo give 2 frames, so 4 samples are kept and
      // the last 2 bytes dropped.
      const u64 frames = size / (2u * clip->channels);
      clip->samples.resize(static_cast<size_t>(frames * clip->channels));
      for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = static_cast<i16>(Get16(chunk + 8 + 2 * i));
      return 1;
    }
    // RIFF pads chunks of odd size with one byte that the size leaves out: after a chunk of 5
    // bytes the next begins 6 bytes past body.
    at = body + size + (size & 1);
  }
  *error = haveFormat ? "no data chunk" : "no format chunk";
  return 0;
}

// Writes the plain 44-byte header followed by the samples. The field order is the format itself
// and must not change.
std::vector<u8> BuildWav(const PcmClip& clip) {
  std::vector<u8> out;
  const u32 dataBytes = static_cast<u32>(clip.samples.size() * 2);
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes, so it is 36 more than the data: 1000 samples
  // give 2000 and 2036.
  Append32(&out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Append32(&out, 16);
  Append16(&out, 1);
  Append16(&out, clip.channels);
  Append32(&out, clip.rate);
  // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
  Append32(&out, clip.rate * clip.channels * 2u);
  Append16(&out, static_cast<u16>(clip.channels * 2));
  Append16(&out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Append32(&out, dataBytes);
  for (i16 s : clip.samples) Append16(&out, static_cast<u16>(s));
  return out;
}

const PakKindHandler kPakSoundKind = {
    "sound", 4, 0, "WAV files of 16-bit PCM (encoded as Ogg Vorbis) or Ogg Vorbis files",
    "a WAV file of the decoded PCM", MakeSound, DescribeSound, ExtractSound,
};
