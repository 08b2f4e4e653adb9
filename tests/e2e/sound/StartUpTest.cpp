// The game's start without a sound device or without its system sounds.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFolder.h"
#include "app/GameMain.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Runs the whole game entry point twice, once with the headless audio device switched off and once
// with the system sound archive deleted. Both must stop in start-up with the same result, and
// differ in the message boxes shown, which are compared in order.
TEST(SoundStartUp, NoDeviceOrNoSystemSoundsEndTheStartWithTheSoundError) {
  struct Case {
    const char* name;
    bool device;
    bool sounds;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no device", false, true, {"サウンド初期化エラー"}},
      {"no system sounds", true, false, {"データ読み込み失敗", "サウンド初期化エラー"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolder folder;
    ASSERT_EQ(folder.WriteGame("script \"init.spt\"\nWait 0 0\n"), "");
    if (!c.sounds) std::filesystem::remove(folder.Path("sound/tvn_sse.pak"));
    plat::headless::SetAudioDeviceAvailable(c.device);
    // The list of boxes keeps growing across cases, so each case looks only at those added after
    // this count.
    const size_t before = plat::headless::MessageBoxes().size();
    EntryOptions options;
    options.singleInstance = false;
    options.settingsPath = folder.Path("setting.ini");
    EntryReport report;
    EXPECT_EQ(GameMain(options, &report), 0);
    // The switch outlives the case, so it is put back before any check can end the test early.
    plat::headless::SetAudioDeviceAvailable(true);
    EXPECT_EQ(report.stop, StopReason::StartFailed);
    EXPECT_EQ(report.initResult, 2);
    const auto& boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), before + c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes[before + i].text, c.boxes[i]);
      EXPECT_EQ(boxes[before + i].caption, "Tovarine");
    }
    plat::headless::ResetWindow();
  }
}

}  // namespace
