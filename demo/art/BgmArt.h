// The music room's system pictures of the demo:
//   OUTDIR/sys/18.png      the parts sheet: the lit group buttons, the lit
//                          transport buttons and the playing play button,
//                          the lit return button, the volume bar, and the
//                          lit and marked track rows of every group
//   OUTDIR/sys/19..24.png  the page of each group with its buttons and track
//                          names in plain form
#pragma once
#include <filesystem>

namespace demo {

bool WriteBgmRoomPictures(const std::filesystem::path& out);

}  // namespace demo
