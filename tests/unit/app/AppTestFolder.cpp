/*
 * Sets up and takes down the folder, game and headless window around each test. Some tests also
 * call TearDown and SetUp in a loop to start each case afresh.
 */
#include "AppTestFolder.h"

#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

void AppTestFolder::SetUp() {
  plat::headless::ResetWindow();
  folder_ = std::make_unique<GameFolder>();
  root_ = folder_->Root();
  ASSERT_FALSE(root_.empty());
}

void AppTestFolder::TearDown() {
  // The global game lets go of the window before the window goes.
  TheGame().Shutdown();
  plat::headless::ResetWindow();
  folder_.reset();
}

void AppTestFolder::WriteFramePictures() { ASSERT_EQ(folder_->WriteSystemPictures(), 1); }

// A failed assertion leaves only this helper; the calling test runs on.
void AppTestFolder::WriteGame(const std::string& scriptText) { ASSERT_EQ(folder_->WriteGame(scriptText), ""); }

plat::Window* AppTestFolder::OpenWindow() {
  plat::WindowSpec spec;
  spec.title = "Tovarine";
  spec.proc = MainWindowProc;
  return plat::WindowCreate(spec);
}
