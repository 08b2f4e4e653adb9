/*
 * Helpers that turn PCM clips into Ogg Vorbis bytes, decode such bytes back without the engine,
 * and pack them into an archive. Encoding failures are reported through gtest and do not stop the
 * test, so OggOf still returns whatever bytes it has. Decoding goes through a real file, because
 * ov_fopen takes a path.
 */
#include "SoundFixtures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>

#include "PakWriter.h"
#include "TempDir.h"

std::vector<u8> OggOf(const PcmClip& clip) {
  std::vector<u8> out;
  EXPECT_EQ(EncodeOggVorbis(clip, &out), 1);
  return out;
}

std::vector<u8> ToneOgg(u16 channels, u32 rate, u32 frames, double freq) {
  return OggOf(ToneClip(channels, rate, frames, freq));
}

int ReferenceDecode(const std::vector<u8>& ogg, PcmClip* out) {
  // A folder of its own: tests in other processes decode at the same time.
  const TempDir folder("tvn-ref");
  const std::string path = folder / "ref.ogg";
  if (!PakWriteBytes(path, ogg)) return 0;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    std::remove(path.c_str());
    return 0;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  out->channels = static_cast<u16>(info->channels);
  out->rate = static_cast<u32>(info->rate);
  out->samples.clear();
  char buf[4096];
  int ok = 1;
  for (;;) {
    // Asks for little-endian, 2-byte, signed samples. The result counts bytes: 0 is the end of the
    // stream, a negative value an error.
    const long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, nullptr);
    if (got == 0) break;
    if (got < 0) {
      ok = 0;
      break;
    }
    // Low byte first: 0x34, 0x12 becomes 0x1234.
    for (long i = 0; i + 1 < got; i += 2)
      out->samples.push_back(static_cast<i16>(static_cast<u8>(buf[i]) | static_cast<u8>(buf[i + 1]) << 8));
  }
  ov_clear(&vf);
  std::remove(path.c_str());
  return ok;
}

int WriteSoundArchive(const std::string& hostPath, const std::vector<std::vector<u8>>& oggs) {
  PakWriter writer(4, 0);
  for (const auto& ogg : oggs) writer.Add(ogg);
  return writer.WriteFile(hostPath);
}
