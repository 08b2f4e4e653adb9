// The game folder of the real-window stories: the image and save folders and
// the system pictures with a message frame of the full width, so that the
// text shows on it.
#pragma once
#include <vector>

#include "PictureFixtures.h"
#include "GameFolder.h"
#include "SystemPictures.h"

// 1 when the folders and the picture archive were written.
inline int WriteStoryFolder(const GameFolder& folder) {
  folder.MakeFolder("image");
  folder.MakeFolder("save");
  std::vector<std::vector<u8>> pictures = SystemPictureEntries();
  pictures[0] = pictures[1] = FlatLzssEntry(800, 162, 0x00204060u, 255);
  return WritePictureArchive(folder.Path("image/tvn_sys.pak"), 2, pictures);
}
