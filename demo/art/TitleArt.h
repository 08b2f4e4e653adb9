// The title screen's system pictures of the demo, drawn after the
// backgrounds (the start menu shows small copies of three of them):
//   OUTDIR/sys/09.png  the start backdrop, between the main and the start menu
//   OUTDIR/sys/15.png  the title backdrop with the main menu's items
//   OUTDIR/sys/16.png  the parts sheet: the extras panel and every lit item
//   OUTDIR/sys/17.png  the start menu with its three panels and back button
#pragma once
#include <filesystem>

namespace demo {

bool WriteTitlePictures(const std::filesystem::path& out);

}  // namespace demo
