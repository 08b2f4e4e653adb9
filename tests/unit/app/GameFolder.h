// A complete small game folder for the game object: settings files as the
// test writes them, the system pictures, and scripts compiled from text.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptFixture.h"
#include "SystemPictures.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    folder = std::make_unique<TempGameFolder>();
    folder->MakeFolder("image");
    ASSERT_EQ(WriteSystemPictures(folder->Path("image/tvn_sys.pak")), 1);
  }
  void TearDown() override {
    TheGame().Shutdown();
    plat::headless::ResetWindow();
    folder.reset();
  }

  void WriteScripts(const std::string& text) { ASSERT_EQ(folder->WriteScripts(text), ""); }
  void WriteConfig(const ConfigRecord& config) {
    std::vector<u8> image(520);
    config.ToBytes(image.data());
    folder->Write("tvn_cnf.dat", image);
  }
  plat::Window* OpenWindow() {
    plat::WindowSpec spec;
    spec.title = "Tovarine";
    spec.proc = MainWindowProc;
    return plat::WindowCreate(spec);
  }

  std::unique_ptr<TempGameFolder> folder;
};

inline const char* kWaitingScript = "script \"init.spt\"\nWait 0 0\n";
