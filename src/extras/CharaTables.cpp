// The character composer's tables as data. The picture numbers follow the
// character archives of the game: not always consecutive nor ascending.
#include "extras/CharaTables.h"

namespace {

// clang-format off
constexpr i32 kC00P0[] = {0, -1};
constexpr i32 kC00P1[] = {1, -1};
constexpr i32 kC00P2[] = {2, -1};
constexpr i32 kC00P3[] = {3, -1};
constexpr i32 kC00P4[] = {4, -1};
// The outer list of one character: pose p is the p-th pointer and variant v is the v-th number
// behind it, so poses[4][0] here is picture 4. The inner lists must be declared before the table
// that names them, and the nullptr is what ends the loop in PoseCount.
constexpr const i32* kC00[] = {kC00P0, kC00P1, kC00P2, kC00P3, kC00P4, nullptr};
constexpr i32 kC01P0[] = {0, -1};
constexpr i32 kC01P1[] = {1, -1};
constexpr i32 kC01P2[] = {2, -1};
constexpr i32 kC01P3[] = {3, -1};
// This pose has two variants, pictures 4 and 5, while the four before it have one each. Variants
// are counted per pose, so a variant index that fits one pose need not fit another of the same
// character.
constexpr i32 kC01P4[] = {4, 5, -1};
constexpr const i32* kC01[] = {kC01P0, kC01P1, kC01P2, kC01P3, kC01P4, nullptr};
constexpr i32 kC02P0[] = {0, -1};
constexpr i32 kC02P1[] = {1, -1};
constexpr i32 kC02P2[] = {2, -1};
constexpr i32 kC02P3[] = {3, -1};
constexpr const i32* kC02[] = {kC02P0, kC02P1, kC02P2, kC02P3, nullptr};
constexpr i32 kC03P0[] = {0, -1};
constexpr i32 kC03P1[] = {1, -1};
constexpr i32 kC03P2[] = {2, -1};
constexpr i32 kC03P3[] = {3, -1};
constexpr const i32* kC03[] = {kC03P0, kC03P1, kC03P2, kC03P3, nullptr};
// From here on a pose usually holds a run of pictures. Picture numbers count through the whole
// archive rather than starting again with each pose: variant 0 of the next pose is picture 10, not
// 0.
constexpr i32 kC04P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
constexpr i32 kC04P1[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1};
constexpr i32 kC04P2[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -1};
constexpr const i32* kC04[] = {kC04P0, kC04P1, kC04P2, nullptr};
constexpr i32 kC05P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1};
constexpr i32 kC05P1[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1};
constexpr const i32* kC05[] = {kC05P0, kC05P1, nullptr};
constexpr i32 kC06P0[] = {0, -1};
constexpr const i32* kC06[] = {kC06P0, nullptr};
constexpr i32 kC07P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1};
constexpr i32 kC07P1[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1};
// Runs within one character may differ in length. This one holds 17 pictures (28..44) where the
// poses around it hold 14, so a start number cannot be had by multiplying the pose index by a
// fixed length.
constexpr i32 kC07P2[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, -1};
constexpr i32 kC07P3[] = {45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, -1};
constexpr i32 kC07P4[] = {59, 60, 61, -1};
constexpr const i32* kC07[] = {kC07P0, kC07P1, kC07P2, kC07P3, kC07P4, nullptr};
constexpr i32 kC08P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1};
constexpr i32 kC08P1[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1};
constexpr i32 kC08P2[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, -1};
constexpr i32 kC08P3[] = {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, -1};
constexpr const i32* kC08[] = {kC08P0, kC08P1, kC08P2, kC08P3, nullptr};
// The variants of this character come from two separate blocks of seven. Pose p takes 7p..7p+6 and
// then 49+7p..55+7p, so variant 6 of this pose is picture 6 and variant 7 jumps to picture 49.
constexpr i32 kC09P0[] = {0, 1, 2, 3, 4, 5, 6, 49, 50, 51, 52, 53, 54, 55, -1};
constexpr i32 kC09P1[] = {7, 8, 9, 10, 11, 12, 13, 56, 57, 58, 59, 60, 61, 62, -1};
constexpr i32 kC09P2[] = {14, 15, 16, 17, 18, 19, 20, 63, 64, 65, 66, 67, 68, 69, -1};
constexpr i32 kC09P3[] = {21, 22, 23, 24, 25, 26, 27, 70, 71, 72, 73, 74, 75, 76, -1};
constexpr i32 kC09P4[] = {28, 29, 30, 31, 32, 33, 34, 77, 78, 79, 80, 81, 82, 83, -1};
constexpr i32 kC09P5[] = {35, 36, 37, 38, 39, 40, 41, 84, 85, 86, 87, 88, 89, 90, -1};
// The last pose follows the same rule with p = 6: 42..48 from the first block and 91..97 from the
// second. Together the seven lists use the numbers 0..97 once each.
constexpr i32 kC09P6[] = {42, 43, 44, 45, 46, 47, 48, 91, 92, 93, 94, 95, 96, 97, -1};
constexpr const i32* kC09[] = {kC09P0, kC09P1, kC09P2, kC09P3, kC09P4, kC09P5, kC09P6, nullptr};
constexpr i32 kC10P0[] = {0, 1, 2, 3, 4, 5, 6, 28, 29, 30, 31, 32, 33, 34, -1};
// Two blocks again, the second starting at 28, but picture 36 is left out. This pose therefore has
// 13 variants where the three others built this way have 14, and variant 8 is picture 37 instead
// of 36.
constexpr i32 kC10P1[] = {7, 8, 9, 10, 11, 12, 13, 35, 37, 38, 39, 40, 41, -1};
constexpr i32 kC10P2[] = {14, 15, 16, 17, 18, 19, 20, 42, 43, 44, 45, 46, 47, 48, -1};
constexpr i32 kC10P3[] = {21, 22, 23, 24, 25, 26, 27, 49, 50, 51, 52, 53, 54, 55, -1};
// A pose with a single picture after poses with many. Code that keeps a variant index while the
// pose changes has to check it against VariantCount again, since only 0 is valid here.
constexpr i32 kC10P4[] = {56, -1};
constexpr const i32* kC10[] = {kC10P0, kC10P1, kC10P2, kC10P3, kC10P4, nullptr};
// Sixteen variants here against fourteen in the next four poses and two in the last. The lists
// still follow each other without a gap, from 0 to 73.
constexpr i32 kC11P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1};
constexpr i32 kC11P1[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -1};
constexpr i32 kC11P2[] = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, -1};
constexpr i32 kC11P3[] = {44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, -1};
constexpr i32 kC11P4[] = {58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, -1};
constexpr i32 kC11P5[] = {72, 73, -1};
constexpr const i32* kC11[] = {kC11P0, kC11P1, kC11P2, kC11P3, kC11P4, kC11P5, nullptr};
constexpr i32 kC12P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
constexpr i32 kC12P1[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1};
constexpr i32 kC12P2[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -1};
// The runs shrink after three poses of ten: three variants here (30..32) and five in the next pose
// (33..37).
constexpr i32 kC12P3[] = {30, 31, 32, -1};
constexpr i32 kC12P4[] = {33, 34, 35, 36, 37, -1};
constexpr const i32* kC12[] = {kC12P0, kC12P1, kC12P2, kC12P3, kC12P4, nullptr};
constexpr i32 kC13P0[] = {0, 1, 2, -1};
constexpr i32 kC13P1[] = {3, 4, 5, -1};
constexpr i32 kC13P2[] = {6, 7, 8, -1};
constexpr i32 kC13P3[] = {9, 10, 11, -1};
constexpr const i32* kC13[] = {kC13P0, kC13P1, kC13P2, kC13P3, nullptr};
// First of seven characters that share archive 14. Their numbers run on from one character to the
// next: this one uses 0..23 and the last of the seven uses 53, so no picture belongs to two of
// them.
constexpr i32 kC14P0[] = {0, 1, 2, 3, 4, 5, -1};
constexpr i32 kC14P1[] = {6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC14P2[] = {12, 13, 14, 15, 16, 17, -1};
constexpr i32 kC14P3[] = {18, 19, 20, 21, 22, 23, -1};
constexpr const i32* kC14[] = {kC14P0, kC14P1, kC14P2, kC14P3, nullptr};
// Starts at 24 because the numbers index the shared archive, not the character. Starting again at
// 0 would show the pictures of the character before.
constexpr i32 kC15P0[] = {24, 25, 26, -1};
constexpr i32 kC15P1[] = {27, 28, 29, -1};
constexpr i32 kC15P2[] = {30, 31, 32, -1};
constexpr i32 kC15P3[] = {33, 34, 35, 36, -1};
constexpr i32 kC15P4[] = {37, 38, 39, -1};
constexpr const i32* kC15[] = {kC15P0, kC15P1, kC15P2, kC15P3, kC15P4, nullptr};
constexpr i32 kC16P0[] = {40, 41, -1};
constexpr const i32* kC16[] = {kC16P0, nullptr};
constexpr i32 kC17P0[] = {42, 43, -1};
constexpr const i32* kC17[] = {kC17P0, nullptr};
// Four poses of two variants each, 44..51, still within the shared archive. The characters on both
// sides have one pose only, so even neighbours in one archive differ in their pose counts.
constexpr i32 kC18P0[] = {44, 45, -1};
constexpr i32 kC18P1[] = {46, 47, -1};
constexpr i32 kC18P2[] = {48, 49, -1};
constexpr i32 kC18P3[] = {50, 51, -1};
constexpr const i32* kC18[] = {kC18P0, kC18P1, kC18P2, kC18P3, nullptr};
constexpr i32 kC19P0[] = {52, -1};
constexpr const i32* kC19[] = {kC19P0, nullptr};
constexpr i32 kC20P0[] = {53, -1};
constexpr const i32* kC20[] = {kC20P0, nullptr};
// The numbers begin at 0 again because this character has an archive of its own (15).
constexpr i32 kC21P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1};
constexpr i32 kC21P1[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, -1};
constexpr i32 kC21P2[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, -1};
constexpr const i32* kC21[] = {kC21P0, kC21P1, kC21P2, nullptr};
constexpr i32 kC22P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1};
constexpr i32 kC22P1[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -1};
constexpr i32 kC22P2[] = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, -1};
constexpr const i32* kC22[] = {kC22P0, kC22P1, kC22P2, nullptr};
constexpr i32 kC23P0[] = {0, 1, 2, 3, 4, 5, 6, -1};
constexpr i32 kC23P1[] = {7, 8, 9, 10, 11, 12, 13, -1};
constexpr i32 kC23P2[] = {14, 15, 16, 17, 18, 19, 20, -1};
constexpr const i32* kC23[] = {kC23P0, kC23P1, kC23P2, nullptr};
constexpr i32 kC24P0[] = {0, 1, 2, 3, 4, 5, -1};
constexpr i32 kC24P1[] = {6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC24P2[] = {12, 13, 14, 15, 16, 17, -1};
constexpr const i32* kC24[] = {kC24P0, kC24P1, kC24P2, nullptr};
constexpr i32 kC25P0[] = {0, 1, 2, 3, 4, 5, -1};
constexpr i32 kC25P1[] = {6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC25P2[] = {12, 13, 14, 15, 16, 17, -1};
constexpr const i32* kC25[] = {kC25P0, kC25P1, kC25P2, nullptr};
constexpr i32 kC26P0[] = {0, 1, 2, 3, 4, 5, -1};
constexpr i32 kC26P1[] = {6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC26P2[] = {12, 13, 14, 15, 16, 17, -1};
// One extra pose with a single picture, 18, after three poses of six.
constexpr i32 kC26P3[] = {18, -1};
constexpr const i32* kC26[] = {kC26P0, kC26P1, kC26P2, kC26P3, nullptr};
constexpr i32 kC27P0[] = {0, 1, 2, 3, 4, -1};
constexpr i32 kC27P1[] = {5, 6, 7, 8, 9, -1};
// One variant more than the two poses before it: six pictures, 10..15, against five.
constexpr i32 kC27P2[] = {10, 11, 12, 13, 14, 15, -1};
constexpr const i32* kC27[] = {kC27P0, kC27P1, kC27P2, nullptr};
constexpr i32 kC28P0[] = {0, 1, 2, 3, 4, -1};
constexpr i32 kC28P1[] = {5, 6, 7, 8, 9, -1};
constexpr i32 kC28P2[] = {10, 11, 12, 13, 14, -1};
constexpr const i32* kC28[] = {kC28P0, kC28P1, kC28P2, nullptr};
constexpr i32 kC29P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC29P1[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};
constexpr const i32* kC29[] = {kC29P0, kC29P1, nullptr};
constexpr i32 kC30P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1};
constexpr i32 kC30P1[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, -1};
constexpr const i32* kC30[] = {kC30P0, kC30P1, nullptr};
constexpr i32 kC31P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC31P1[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};
constexpr const i32* kC31[] = {kC31P0, kC31P1, nullptr};
constexpr i32 kC32P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC32P1[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};
constexpr const i32* kC32[] = {kC32P0, kC32P1, nullptr};
constexpr i32 kC33P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1};
constexpr i32 kC33P1[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};
constexpr const i32* kC33[] = {kC33P0, kC33P1, nullptr};
constexpr i32 kC34P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1};
constexpr i32 kC34P1[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, -1};
constexpr const i32* kC34[] = {kC34P0, kC34P1, nullptr};
// Three characters share archive 29 and split its pictures 0..3 among them: 0 and 1 here as two
// variants of one pose, then 2 and 3 as one picture for each of the other two.
constexpr i32 kC35P0[] = {0, 1, -1};
constexpr const i32* kC35[] = {kC35P0, nullptr};
constexpr i32 kC36P0[] = {2, -1};
constexpr const i32* kC36[] = {kC36P0, nullptr};
constexpr i32 kC37P0[] = {3, -1};
constexpr const i32* kC37[] = {kC37P0, nullptr};
// The longest runs but one: twenty variants to a pose, so for the first seven poses picture = 20 *
// pose + variant. Pose 3, variant 5 is picture 65.
constexpr i32 kC38P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1};
constexpr i32 kC38P1[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, -1};
constexpr i32 kC38P2[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, -1};
constexpr i32 kC38P3[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, -1};
constexpr i32 kC38P4[] = {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, -1};
constexpr i32 kC38P5[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, -1};
constexpr i32 kC38P6[] = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, -1};
// The last pose stops after ten variants (140..149), so a variant index from 10 to 19 that was
// valid in the seven poses before lies outside here.
constexpr i32 kC38P7[] = {140, 141, 142, 143, 144, 145, 146, 147, 148, 149, -1};
constexpr const i32* kC38[] = {kC38P0, kC38P1, kC38P2, kC38P3, kC38P4, kC38P5, kC38P6, kC38P7, nullptr};
constexpr i32 kC39P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1};
constexpr i32 kC39P1[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, -1};
constexpr i32 kC39P2[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, -1};
constexpr i32 kC39P3[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, -1};
constexpr i32 kC39P4[] = {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, -1};
constexpr i32 kC39P5[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, -1};
constexpr i32 kC39P6[] = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, -1};
constexpr const i32* kC39[] = {kC39P0, kC39P1, kC39P2, kC39P3, kC39P4, kC39P5, kC39P6, nullptr};
constexpr i32 kC40P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1};
constexpr i32 kC40P1[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, -1};
constexpr i32 kC40P2[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, -1};
constexpr i32 kC40P3[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, -1};
constexpr i32 kC40P4[] = {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, -1};
constexpr i32 kC40P5[] = {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, -1};
constexpr const i32* kC40[] = {kC40P0, kC40P1, kC40P2, kC40P3, kC40P4, kC40P5, nullptr};
constexpr i32 kC41P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1};
constexpr i32 kC41P1[] = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, -1};
// Fifteen variants (34..48) between poses of seventeen. The next pose starts at 49, two lower than
// a fixed step of 17 would give (51).
constexpr i32 kC41P2[] = {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, -1};
constexpr i32 kC41P3[] = {49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, -1};
constexpr i32 kC41P4[] = {66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, -1};
constexpr i32 kC41P5[] = {83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, -1};
constexpr i32 kC41P6[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, -1};
constexpr const i32* kC41[] = {kC41P0, kC41P1, kC41P2, kC41P3, kC41P4, kC41P5, kC41P6, nullptr};
// The longest lists of all, with 22 variants to each of the five poses, 0..109. A display that has
// to fit every variant index must allow for 0..21.
constexpr i32 kC42P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, -1};
constexpr i32 kC42P1[] = {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, -1};
constexpr i32 kC42P2[] = {44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, -1};
constexpr i32 kC42P3[] = {66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, -1};
constexpr i32 kC42P4[] = {88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, -1};
constexpr const i32* kC42[] = {kC42P0, kC42P1, kC42P2, kC42P3, kC42P4, nullptr};
constexpr i32 kC43P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1};
constexpr i32 kC43P1[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -1};
constexpr i32 kC43P2[] = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, -1};
constexpr i32 kC43P3[] = {45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, -1};
constexpr const i32* kC43[] = {kC43P0, kC43P1, kC43P2, kC43P3, nullptr};
constexpr i32 kC44P0[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1};
constexpr i32 kC44P1[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, -1};
constexpr i32 kC44P2[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, -1};
constexpr i32 kC44P3[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, -1};
constexpr const i32* kC44[] = {kC44P0, kC44P1, kC44P2, kC44P3, nullptr};
constexpr i32 kC45P0[] = {0, 1, 2, 3, 4, -1};
constexpr const i32* kC45[] = {kC45P0, nullptr};
// Shares archive 37 with the character before, which uses 0..4, and therefore begins at 5.
constexpr i32 kC46P0[] = {5, 6, 7, 8, 9, 10, -1};
constexpr const i32* kC46[] = {kC46P0, nullptr};
// First of fifteen characters that share archive 38. Its own pictures lie late in the archive, at
// 145..179, while the character after it starts at 0, so the order of the characters says nothing
// about the order of the pictures.
constexpr i32 kC47P0[] = {145, 146, 147, 148, 149, 150, 151, -1};
// The poses are out of number order as well: this second pose uses 173..179 and the third goes
// back to 152. The position in the list decides the pose index, so sorting the lists by number
// would change which pose an index means.
constexpr i32 kC47P1[] = {173, 174, 175, 176, 177, 178, 179, -1};
constexpr i32 kC47P2[] = {152, 153, 154, 155, 156, 157, 158, -1};
constexpr i32 kC47P3[] = {159, 160, 161, 162, 163, 164, 165, -1};
constexpr i32 kC47P4[] = {166, 167, 168, 169, 170, 171, 172, -1};
constexpr const i32* kC47[] = {kC47P0, kC47P1, kC47P2, kC47P3, kC47P4, nullptr};
// Six poses of seven variants, so picture = 7 * pose + variant: pose 5, variant 6 is picture 41.
// The characters that follow in this archive carry on from 42.
constexpr i32 kC48P0[] = {0, 1, 2, 3, 4, 5, 6, -1};
constexpr i32 kC48P1[] = {7, 8, 9, 10, 11, 12, 13, -1};
constexpr i32 kC48P2[] = {14, 15, 16, 17, 18, 19, 20, -1};
constexpr i32 kC48P3[] = {21, 22, 23, 24, 25, 26, 27, -1};
constexpr i32 kC48P4[] = {28, 29, 30, 31, 32, 33, 34, -1};
constexpr i32 kC48P5[] = {35, 36, 37, 38, 39, 40, 41, -1};
constexpr const i32* kC48[] = {kC48P0, kC48P1, kC48P2, kC48P3, kC48P4, kC48P5, nullptr};
constexpr i32 kC49P0[] = {42, 43, 44, 45, 46, -1};
constexpr const i32* kC49[] = {kC49P0, nullptr};
constexpr i32 kC50P0[] = {47, 48, 49, 50, 51, 52, -1};
constexpr i32 kC50P1[] = {53, 54, 55, 56, 57, 58, -1};
constexpr i32 kC50P2[] = {59, 60, 61, 62, 63, 64, -1};
constexpr const i32* kC50[] = {kC50P0, kC50P1, kC50P2, nullptr};
constexpr i32 kC51P0[] = {65, 66, 67, -1};
constexpr const i32* kC51[] = {kC51P0, nullptr};
constexpr i32 kC52P0[] = {68, 69, 70, -1};
constexpr const i32* kC52[] = {kC52P0, nullptr};
constexpr i32 kC53P0[] = {71, -1};
constexpr const i32* kC53[] = {kC53P0, nullptr};
constexpr i32 kC54P0[] = {72, 73, 74, -1};
constexpr const i32* kC54[] = {kC54P0, nullptr};
constexpr i32 kC55P0[] = {75, 76, 77, 78, 79, -1};
constexpr i32 kC55P1[] = {80, 81, 82, 83, 84, -1};
constexpr const i32* kC55[] = {kC55P0, kC55P1, nullptr};
constexpr i32 kC56P0[] = {85, 86, 87, 88, 89, 90, -1};
constexpr i32 kC56P1[] = {91, 92, 93, 94, 95, 96, -1};
constexpr i32 kC56P2[] = {97, 98, 99, 100, 101, 102, -1};
constexpr const i32* kC56[] = {kC56P0, kC56P1, kC56P2, nullptr};
constexpr i32 kC57P0[] = {103, 104, 105, 106, 107, 108, -1};
constexpr i32 kC57P1[] = {109, 110, 111, 112, 113, 114, -1};
constexpr const i32* kC57[] = {kC57P0, kC57P1, nullptr};
constexpr i32 kC58P0[] = {115, 116, 117, 118, -1};
constexpr i32 kC58P1[] = {119, 120, 121, 122, -1};
constexpr i32 kC58P2[] = {123, 124, 125, 126, -1};
constexpr const i32* kC58[] = {kC58P0, kC58P1, kC58P2, nullptr};
constexpr i32 kC59P0[] = {127, 128, -1};
constexpr const i32* kC59[] = {kC59P0, nullptr};
constexpr i32 kC60P0[] = {129, 130, -1};
constexpr const i32* kC60[] = {kC60P0, nullptr};
constexpr i32 kC61P0[] = {131, 132, 133, 134, 135, 136, 137, -1};
constexpr i32 kC61P1[] = {138, 139, 140, 141, 142, 143, 144, -1};
// Jumps from 144 to 183, over the numbers 145..179 that the first character of this archive uses.
// No list here refers to 180..182.
constexpr i32 kC61P2[] = {183, 184, 185, 186, 187, 188, 189, -1};
constexpr const i32* kC61[] = {kC61P0, kC61P1, kC61P2, nullptr};

// The position of a row is the character's index, and its first number is the archive. The two
// agree up to 14 and then drift apart as archives are shared: character 21 uses archive 15,
// character 38 archive 30 and character 47 archive 38. The groups form unbroken ranges: 0..3,
// 4..6, 7..20, 21..28, 29..37 and 38..61. A row too many does not compile, but a missing one
// leaves a zeroed entry at the end whose null `poses` PoseCount would read through.
constexpr CharaEntry kEntries[kCharaCharacterCount] = {
    {0, 0, kC00},
    {1, 0, kC01},
    {2, 0, kC02},
    {3, 0, kC03},
    {4, 1, kC04},
    {5, 1, kC05},
    {6, 1, kC06},
    {7, 2, kC07},
    {8, 2, kC08},
    {9, 2, kC09},
    {10, 2, kC10},
    {11, 2, kC11},
    {12, 2, kC12},
    {13, 2, kC13},
    {14, 2, kC14},
    {14, 2, kC15},
    {14, 2, kC16},
    {14, 2, kC17},
    {14, 2, kC18},
    {14, 2, kC19},
    {14, 2, kC20},
    {15, 3, kC21},
    {16, 3, kC22},
    {17, 3, kC23},
    {18, 3, kC24},
    {19, 3, kC25},
    {20, 3, kC26},
    {21, 3, kC27},
    {22, 3, kC28},
    {23, 4, kC29},
    {24, 4, kC30},
    {25, 4, kC31},
    {26, 4, kC32},
    {27, 4, kC33},
    {28, 4, kC34},
    {29, 4, kC35},
    {29, 4, kC36},
    {29, 4, kC37},
    {30, 5, kC38},
    {31, 5, kC39},
    {32, 5, kC40},
    {33, 5, kC41},
    {34, 5, kC42},
    {35, 5, kC43},
    {36, 5, kC44},
    {37, 5, kC45},
    {37, 5, kC46},
    {38, 5, kC47},
    {38, 5, kC48},
    {38, 5, kC49},
    {38, 5, kC50},
    {38, 5, kC51},
    {38, 5, kC52},
    {38, 5, kC53},
    {38, 5, kC54},
    {38, 5, kC55},
    {38, 5, kC56},
    {38, 5, kC57},
    {38, 5, kC58},
    {38, 5, kC59},
    {38, 5, kC60},
    {38, 5, kC61},
};
// clang-format on

}  // namespace

// The public view of the entries, which themselves are visible only in this source file. The
// pointers keep the order of the rows, so an index means the same character in both. The header's
// extern declaration is what lets other sources link to this const array. When a character is
// added, the row, the pointer and kCharaCharacterCount have to change together.
const CharaEntry* const kCharaTable[kCharaCharacterCount + 1] = {
    &kEntries[0],  &kEntries[1],  &kEntries[2],  &kEntries[3],  &kEntries[4],  &kEntries[5],  &kEntries[6],
    &kEntries[7],  &kEntries[8],  &kEntries[9],  &kEntries[10], &kEntries[11], &kEntries[12], &kEntries[13],
    &kEntries[14], &kEntries[15], &kEntries[16], &kEntries[17], &kEntries[18], &kEntries[19], &kEntries[20],
    &kEntries[21], &kEntries[22], &kEntries[23], &kEntries[24], &kEntries[25], &kEntries[26], &kEntries[27],
    &kEntries[28], &kEntries[29], &kEntries[30], &kEntries[31], &kEntries[32], &kEntries[33], &kEntries[34],
    &kEntries[35], &kEntries[36], &kEntries[37], &kEntries[38], &kEntries[39], &kEntries[40], &kEntries[41],
    &kEntries[42], &kEntries[43], &kEntries[44], &kEntries[45], &kEntries[46], &kEntries[47], &kEntries[48],
    &kEntries[49], &kEntries[50], &kEntries[51], &kEntries[52], &kEntries[53], &kEntries[54], &kEntries[55],
    &kEntries[56], &kEntries[57], &kEntries[58], &kEntries[59], &kEntries[60], &kEntries[61], nullptr,
};

// One archive for each character, or for a group of characters that share
// one (archive 14: characters 14..20; 29: 35..37; 37: 45, 46; 38: 47..61).
const char* const kCharaArchiveTable[kCharaArchiveCount + 1] = {
    "image\\tvn_chara00.pak", "image\\tvn_chara01.pak", "image\\tvn_chara02.pak", "image\\tvn_chara03.pak",
    "image\\tvn_chara04.pak", "image\\tvn_chara05.pak", "image\\tvn_chara06.pak", "image\\tvn_chara07.pak",
    "image\\tvn_chara08.pak", "image\\tvn_chara09.pak", "image\\tvn_chara10.pak", "image\\tvn_chara11.pak",
    "image\\tvn_chara12.pak", "image\\tvn_chara13.pak", "image\\tvn_chara14.pak", "image\\tvn_chara15.pak",
    "image\\tvn_chara16.pak", "image\\tvn_chara17.pak", "image\\tvn_chara18.pak", "image\\tvn_chara19.pak",
    "image\\tvn_chara20.pak", "image\\tvn_chara21.pak", "image\\tvn_chara22.pak", "image\\tvn_chara23.pak",
    "image\\tvn_chara24.pak", "image\\tvn_chara25.pak", "image\\tvn_chara26.pak", "image\\tvn_chara27.pak",
    "image\\tvn_chara28.pak", "image\\tvn_chara29.pak", "image\\tvn_chara30.pak", "image\\tvn_chara31.pak",
    "image\\tvn_chara32.pak", "image\\tvn_chara33.pak", "image\\tvn_chara34.pak", "image\\tvn_chara35.pak",
    "image\\tvn_chara36.pak", "image\\tvn_chara37.pak", "image\\tvn_chara38.pak", nullptr,
};

const i32 kCharaBackgroundTable[kCharaBackgroundCount + 1] = {
    0,  4,  5,  6,  7,  8,  9,  10, 11, 48, 49, 50, 51, 20,  26,  39, 16, 17, 19, 13, 14, 32, 38, 31, 42, 45,
    44, 46, 15, 35, 21, 22, 23, 24, 33, 37, 41, 47, 36, 18,  25,  29, 27, 28, 30, 34, 12, 40, 43, 52, 53, 54,
    55, 96, 99, 80, 92, 91, 88, 89, 90, 74, 75, 57, 56, 100, 101, 58, 64, 63, 59, 65, 66, 67, 69, 70, 71, 72,
    73, 77, 78, 79, 83, 82, 84, 87, 85, 86, 93, 95, 97, 98,  102, 81, 62, 68, 76, 94, 60, 61, -1,
};

namespace CharaTable {

// Walks the pointers up to the closing null instead of returning the constant, so the result
// follows the table's contents. The walk is repeated on every call, including the one inside each
// PoseCount.
i32 CharacterCount() {
  i32 n = 0;
  while (kCharaTable[n]) ++n;
  // The marker itself is not counted, so the last valid index is n - 1, which is 61.
  return n;
}

// Counts the pointers before the nullptr in the character's list. Character 1 gives 5 and
// character 6 gives 1.
i32 PoseCount(i32 character) {
  // The cast covers both ends with one comparison: -1 becomes 4294967295, which is not below 62.
  // The check must come first, because index 62 holds the null marker and the loop would read
  // through it.
  if (u32(character) >= u32(CharacterCount())) return 0;
  i32 n = 0;
  while (kCharaTable[character]->poses[n]) ++n;
  return n;
}

// Counts the picture numbers before the -1. Character 10 gives 14 for pose 0, 13 for pose 1 and 1
// for pose 4.
i32 VariantCount(i32 character, i32 pose) {
  // This line checks the character too. For one outside the table PoseCount returns 0, and no
  // unsigned value is below 0, so the function returns before the table is indexed with it.
  if (u32(pose) >= u32(PoseCount(character))) return 0;
  // Must stay below the check: with a pose equal to the pose count this would fetch the closing
  // nullptr, and the loop would then read through it.
  const i32* list = kCharaTable[character]->poses[pose];
  i32 n = 0;
  while (list[n] != -1) ++n;
  // At least 1 for a valid pose, as no list in the tables begins with its marker. A result of 0
  // therefore means that an index was outside.
  return n;
}

// The end is tested against -1 and not against zero as in the pointer tables, since the first
// background is entry 0 and a test for zero would stop at once.
i32 BackgroundCount() {
  i32 n = 0;
  while (kCharaBackgroundTable[n] != -1) ++n;
  return n;
}

}  // namespace CharaTable
