// The character composer's pictures of the demo, one for every entry of its
// tables:
//   OUTDIR/bg/04.png .. bg/102.png  the backgrounds the composer adds to the
//                                   story's (each with its number)
//   OUTDIR/chara/AA/CC_P.png        character CC at pose P (a figure, its
//                                   number, its pose); every variant of the
//                                   pose shows this picture
//   OUTDIR/chara/AA.list            the slots of archive AA, one file a line
//                                   ('-' for a number no character uses)
//   OUTDIR/sys/29.png               the panel sheet
#pragma once
#include <filesystem>

namespace demo {

bool WriteCharaPictures(const std::filesystem::path& out);

}  // namespace demo
