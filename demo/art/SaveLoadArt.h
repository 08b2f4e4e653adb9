// The save and load screen's system pictures of the demo:
//   OUTDIR/sys/13.png  the background: the eight slot frames with their
//                      thumbnail wells and date separators, the plain page
//                      tabs, the back button and the save heading
//   OUTDIR/sys/14.png  the parts sheet: each tab lit and current, the load
//                      heading, the quick-load button plain and lit, the back
//                      button lit, the slot-number and date digits, the
//                      empty-slot label and the last-saved mark
#pragma once
#include <filesystem>

namespace demo {

bool WriteSaveLoadPictures(const std::filesystem::path& out);

}  // namespace demo
