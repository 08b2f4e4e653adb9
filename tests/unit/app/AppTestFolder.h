// A fresh game folder per test, set as the game root, and the headless main
// window (reset before and after). WriteGame fills the folder with what
// start-up needs.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

class AppTestFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& relative) const { return folder_->Path(relative); }
  void MakeFolder(const std::string& relative) const { folder_->MakeFolder(relative); }
  void WriteBytes(const std::string& relative, const std::vector<u8>& bytes) const {
    folder_->Write(relative, bytes);
  }
  std::vector<u8> ReadBytes(const std::string& relative) const { return folder_->Read(relative); }
  bool Exists(const std::string& relative) const { return folder_->Exists(relative); }

  // The system pictures in "image\tvn_sys.pak" and the scripts of `scriptText`
  // (an "init.spt" among them for start-up to succeed).
  void WriteGame(const std::string& scriptText);
  void WriteFramePictures();
  // The headless main window with the game's window procedure.
  plat::Window* OpenWindow();

  std::unique_ptr<GameFolder> folder_;
  std::string root_;
};

// A script text whose init.spt waits for a click forever.
inline const char* kIdleScript = "script \"init.spt\"\nWait 0 0\n";
