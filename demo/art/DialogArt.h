// The dialogs' system pictures of the demo:
//   OUTDIR/sys/11.png  the confirmation sheet: Yes and No, normal and lit, in
//                      the top 32 rows, then a 288x128 panel for each question
//   OUTDIR/sys/12.png  the font dialog's sheet: its panel, then OK and Cancel,
//                      normal and lit
#pragma once
#include <filesystem>

namespace demo {

bool WriteDialogPictures(const std::filesystem::path& out);

}  // namespace demo
