// Game folders for the road's end-to-end tests: the system pictures, scripts
// compiled from text, the configuration, a voice archive, and tvn play run
// on them with its printed results picked apart.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "RunTool.h"
#include "SoundFixtures.h"
#include "app/ConfigRecord.h"

inline constexpr u32 kOutputRate = 44100;

// The samples of a 16-bit PCM WAV file, interleaved; empty when unreadable.
inline std::vector<i16> ReadWavSamples(const std::vector<u8>& file) {
  auto u32At = [&](size_t at) {
    return u32(file[at]) | u32(file[at + 1]) << 8 | u32(file[at + 2]) << 16 | u32(file[at + 3]) << 24;
  };
  std::vector<i16> samples;
  if (file.size() < 12) return samples;
  for (size_t at = 12; at + 8 <= file.size();) {
    const u32 size = u32At(at + 4);
    if (std::string(file.begin() + at, file.begin() + at + 4) == "data") {
      const size_t end = std::min<size_t>(file.size(), at + 8 + size);
      for (size_t i = at + 8; i + 1 < end; i += 2) samples.push_back(static_cast<i16>(file[i] | file[i + 1] << 8));
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

class Road : public ::testing::Test {
 protected:
  void SetUp() override { config_.SetDefaults(); }

  // The game folder: system pictures, the scripts and the configuration
  // as it stands in config_.
  void WriteGame(const std::string& scripts) {
    ASSERT_EQ(folder_->WriteGame(scripts), "");
    WriteConfig();
  }
  void WriteConfig() { ASSERT_EQ(folder_->WriteConfig(config_), 1); }
  // A voice archive "voice\v.pak" whose entry 0 lasts `ms` milliseconds.
  void WriteVoice(u32 ms) {
    folder_->MakeFolder("voice");
    ASSERT_EQ(WriteSoundArchive(folder_->Path("voice/v.pak"), {ToneOgg(1, 22050, 22050 * ms / 1000)}), 1);
  }
  ToolResult Play(int frames, const std::string& input = "", const std::string& more = "") {
    std::string args = "play --frames " + std::to_string(frames);
    if (!input.empty()) args += " --input '" + input + "'";
    return RunTvn(folder_->Root(), args + " " + more);
  }
  // The rest of the output line that starts with `prefix`, or "?".
  static std::string Field(const ToolResult& r, const std::string& prefix) {
    const std::string key = "\n" + prefix + " ";
    const std::string out = "\n" + r.out;
    const size_t at = out.find(key);
    if (at == std::string::npos) return "?";
    const size_t start = at + key.size();
    return out.substr(start, out.find('\n', start) - start);
  }
  static std::string Flags(const ToolResult& r) { return Field(r, "local flags changed:"); }
  static std::string State(const ToolResult& r) { return Field(r, "state:"); }

  // Plays and returns the mix.
  std::vector<i16> Hear(int frames, const std::string& input = "") {
    ToolResult r = Play(frames, input, "--audio out.wav");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return ReadWavSamples(folder_->Read("out.wav"));
  }
  // The root mean square of the stereo mix between two times.
  static double Loudness(const std::vector<i16>& mix, u32 fromMs, u32 toMs) {
    const size_t from = size_t{fromMs} * kOutputRate / 1000 * 2, to = size_t{toMs} * kOutputRate / 1000 * 2;
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to && i < mix.size(); ++i, ++n) sum += double(mix[i]) * mix[i];
    return n ? std::sqrt(sum / n) : -1.0;
  }

  ConfigRecord config_;
  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

