#include "AppTestFolder.h"

#include "SystemPictures.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

void AppTestFolder::SetUp() {
  folder_ = std::make_unique<TempGameFolder>();
  root_ = folder_->Root();
  ASSERT_FALSE(root_.empty());
}

void AppTestFolder::TearDown() {
  // The global game lets go of the window before the window goes.
  TheGame().Shutdown();
  plat::headless::ResetWindow();
  folder_.reset();
}

void AppTestFolder::WriteFramePictures() {
  MakeFolder("image");
  ASSERT_EQ(WriteSystemPictures(Path("image/tvn_sys.pak")), 1);
}

void AppTestFolder::WriteGame(const std::string& scriptText) {
  WriteFramePictures();
  ASSERT_EQ(folder_->WriteScripts(scriptText), "");
}

plat::Window* AppTestFolder::OpenWindow() {
  plat::WindowSpec spec;
  spec.title = "Tovarine";
  spec.proc = MainWindowProc;
  return plat::WindowCreate(spec);
}
