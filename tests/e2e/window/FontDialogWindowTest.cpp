// The font dialog in the real window on a private Xvfb, over the default
// settings: the default face is not installed here, so the dialog opens on
// the face the messages are drawn with, and OK keeps that face in
// tvn_cnf.dat instead of an empty one.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ConfigPictures.h"
#include "DialogAnswer.h"
#include "GameFolder.h"
#include "GameWindow.h"
#include "XSession.h"
#include "app/ConfigRecord.h"
#include "platform/Font.h"

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The file behind the face drawn for a name.
std::string FaceFile(const char* face) {
  plat::Font* font = plat::FontCreate(face, 24);
  const std::string path = plat::FontFilePath(font);
  plat::FontRelease(font);
  return path;
}

TEST(FontDialogWindow, OkOverTheDefaultFaceKeepsTheFaceTheMessagesUse) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  XSession x;
  ASSERT_EQ(x.Start(1280, 1024), 1) << "Xvfb did not start";
  GameFolder folder;
  folder.MakeFolder("image");
  folder.MakeFolder("save");
  ASSERT_EQ(WriteConfigSystemPictures(folder.Path("image/tvn_sys.pak")), 1);
  ASSERT_EQ(folder.WriteScripts("script \"init.spt\"\nMessage \"\" \"設定の前\"\nWait 0 0\n"), "");
  ConfigRecord config;
  config.SetDefaults();
  config.textSpeed = 0;
  ASSERT_EQ(folder.WriteConfig(config), 1);
  const std::vector<u8> before = folder.Read("tvn_cnf.dat");
  auto log = [&] {
    const std::vector<u8> b = folder.Read("game.log");
    return std::string(b.begin(), b.end());
  };

  ChildProcess game;
  ASSERT_EQ(game.Start(TOVARINE_EXE, folder.Root(), x.Display(), folder.Path("game.log")), 1);
  GameWindow w(x);
  ASSERT_EQ(w.Find(), 1) << "no window with its menu bar above the drawing area\n" << log();
  const unsigned long window = w.Id();
  const int bar = w.Bar();
  auto waitFor = [&](u32 colour) { return WaitForPixel(x, window, bar, 2, 2, colour, 30000); };

  // Once the story has drawn, F4 opens the configuration screen.
  for (int waited = 0; waited < 30000; waited += 100) {
    const std::vector<u32> area = w.Area();
    bool drawn = false;
    for (u32 p : area) drawn = drawn || p != 0;
    if (drawn) break;
    Pause(100);
  }
  x.Run("xdotool windowfocus --sync " + std::to_string(window));
  x.Run("xdotool key --clearmodifiers F4");
  ASSERT_EQ(waitFor(kConfigPage0Colour), 1) << "the configuration screen did not open\n" << log();

  // The font button opens the dialog over the darkened page; OK closes it.
  w.Click(716, 440);
  ASSERT_EQ(waitFor(Darkened(kConfigPage0Colour)), 1) << "the font dialog did not open\n" << log();
  ClickDialogButton(x, window, bar, true);
  ASSERT_EQ(waitFor(kConfigPage0Colour), 1) << "OK did not close the dialog";

  // Closing the screen writes the configuration.
  w.Click(700, 576);
  std::vector<u8> after = before;
  for (int waited = 0; waited < 30000 && after == before; waited += 100) {
    Pause(100);
    after = folder.Read("tvn_cnf.dat");
  }
  ASSERT_EQ(after.size(), size_t(ConfigRecord::kFileSize)) << log();
  ConfigRecord written;
  written.FromBytes(after.data(), after.size());
  ASSERT_NE(written.fontFace[0], 0) << "OK stored an empty face";
  EXPECT_EQ(FaceFile(written.fontFace), FaceFile(config.fontFace)) << "the face drawn before and after";

  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(60000), 0) << log();
}

}  // namespace
