// The picture-choice sheet of the demo: OUTDIR/choice/00.png.
#pragma once
#include <filesystem>

namespace demo {

bool WriteChoicePictures(const std::filesystem::path& out);

}  // namespace demo
