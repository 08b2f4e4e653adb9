// The configuration screen's system pictures of the demo:
//   OUTDIR/sys/25.png  page 0, display and text, every button in plain form
//   OUTDIR/sys/26.png  page 1, sound, with the seven character rows
//   OUTDIR/sys/28.png  the parts sheet: hover and set cells of every button,
//                      the bars (shaped by their alpha) and the character panels
#pragma once
#include <filesystem>

namespace demo {

bool WriteConfigPictures(const std::filesystem::path& out);

}  // namespace demo
