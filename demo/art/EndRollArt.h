// The end roll of the demo: OUTDIR/sys/27.png, a tall picture of the
// credits in Japanese that the end roll scrolls from its top to its bottom.
#pragma once
#include <filesystem>

namespace demo {

bool WriteEndRollPicture(const std::filesystem::path& out);

}  // namespace demo
