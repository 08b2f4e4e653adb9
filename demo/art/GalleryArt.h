// The CG gallery's and the scene gallery's pictures of the demo:
//   OUTDIR/ev/NN.png   the event pictures 0..114 (800x600; 36 belongs to no
//                      group and is not drawn)
//   OUTDIR/sys/30.png  the galleries' parts sheet: placeholders, lit buttons,
//                      counter digits, the locked scenes' caption strips
//   OUTDIR/sys/31.png, 32.png  the CG gallery's two pages
//   OUTDIR/sys/33.png, 34.png  the scene gallery's two pages
#pragma once
#include <filesystem>

namespace demo {

bool WriteGalleryPictures(const std::filesystem::path& out);

}  // namespace demo
