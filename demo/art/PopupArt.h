// The right-click menu's sheet of the demo: OUTDIR/sys/08.png.
#pragma once
#include <filesystem>

namespace demo {

bool WritePopupPictures(const std::filesystem::path& out);

}  // namespace demo
