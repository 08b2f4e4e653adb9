// Game folders for the road's end-to-end tests: the system pictures, scripts
// compiled from text, the configuration, a voice archive, and tvn play run
// on them with its printed results picked apart.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RunTool.h"
#include "ScriptFixture.h"
#include "SoundFixtures.h"
#include "SystemPictures.h"
#include "app/ConfigRecord.h"

class Road : public ::testing::Test {
 protected:
  void SetUp() override { config_.SetDefaults(); }

  // The game folder: system pictures, the scripts and the configuration
  // as it stands in config_.
  void WriteGame(const std::string& scripts) {
    folder_->MakeFolder("image");
    ASSERT_EQ(WriteSystemPictures(folder_->Path("image/tvn_sys.pak")), 1);
    ASSERT_EQ(folder_->WriteScripts(scripts), "");
    WriteConfig();
  }
  void WriteConfig() {
    std::vector<u8> bytes(ConfigRecord::kFileSize);
    config_.ToBytes(bytes.data());
    folder_->Write("tvn_cnf.dat", bytes);
  }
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

  ConfigRecord config_;
  std::unique_ptr<TempGameFolder> folder_ = std::make_unique<TempGameFolder>();
};

