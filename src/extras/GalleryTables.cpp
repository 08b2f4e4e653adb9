/*
 * Holds the contents of both galleries as compile-time tables and answers bounds-checked lookups
 * in them. Pages point to arrays of groups or scenes, groups point to arrays of entries, and each
 * pointer travels with a count taken from the array itself. The lookups build on one another: a
 * count function checks its outer index through the next outer count, Entry relies on the counts,
 * and IsUnlocked relies on Entry. The flag values come from the caller with each IsUnlocked call,
 * so the calls need no set order.
 */
#include "extras/GalleryTables.h"

#include <iterator>

#include "app/GameTypes.h"

namespace {

// The catalogue: each group a run of consecutive pictures, each unlocked by
// the flag of its own number. Picture 36 belongs to no group.
// clang-format off
constexpr CgEntry kPage0Group0[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
constexpr CgEntry kPage0Group1[] = {{6, 6}, {7, 7}, {8, 8}, {9, 9}};
constexpr CgEntry kPage0Group2[] = {{10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}};
constexpr CgEntry kPage0Group3[] = {{63, 63}, {64, 64}, {65, 65}, {66, 66}, {67, 67}, {68, 68}, {69, 69}, {70, 70},
                                    {71, 71}};
constexpr CgEntry kPage0Group4[] = {{72, 72}, {73, 73}, {74, 74}, {75, 75}, {76, 76}, {77, 77}};
constexpr CgEntry kPage0Group5[] = {{90, 90}, {91, 91}, {92, 92}, {93, 93}};
constexpr CgEntry kPage0Group6[] = {{88, 88}, {89, 89}};
constexpr CgEntry kPage0Group7[] = {{16, 16}, {17, 17}, {18, 18}};
constexpr CgEntry kPage0Group8[] = {{19, 19}, {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}};
constexpr CgEntry kPage0Group9[] = {{25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29}, {30, 30}, {31, 31}};
constexpr CgEntry kPage0Group10[] = {{100, 100}, {101, 101}, {102, 102}, {103, 103}, {104, 104},
                                     {105, 105}, {106, 106}, {107, 107}, {108, 108}, {109, 109},
                                     {110, 110}, {111, 111}, {112, 112}, {113, 113}, {114, 114}};
constexpr CgEntry kPage0Group11[] = {{94, 94}, {95, 95}, {96, 96}, {97, 97}, {98, 98}, {99, 99}};
constexpr CgEntry kPage1Group0[] = {{78, 78}, {79, 79}, {80, 80}};
constexpr CgEntry kPage1Group1[] = {{81, 81}, {82, 82}, {83, 83}, {84, 84}, {85, 85}, {86, 86}, {87, 87}};
constexpr CgEntry kPage1Group2[] = {{32, 32}, {33, 33}, {34, 34}, {35, 35}};
constexpr CgEntry kPage1Group3[] = {{37, 37}, {38, 38}, {39, 39}, {40, 40}};
constexpr CgEntry kPage1Group4[] = {{41, 41}, {42, 42}, {43, 43}, {44, 44}, {45, 45}};
constexpr CgEntry kPage1Group5[] = {{46, 46}, {47, 47}, {48, 48}, {49, 49}, {50, 50}, {51, 51}};
constexpr CgEntry kPage1Group6[] = {{52, 52}, {53, 53}, {54, 54}, {55, 55}};
constexpr CgEntry kPage1Group7[] = {{56, 56}, {57, 57}, {58, 58}, {59, 59}, {60, 60}, {61, 61}, {62, 62}};
// clang-format on

#define TVN_GROUP(name) \
  CgGroup { name, i32(std::size(name)) }
// The order here is the group index callers pass, whatever the picture numbers: group 3 starts at
// picture 63 and group 7 goes back to 16. These twelve groups fill the page's grid.
constexpr CgGroup kPage0Groups[] = {
    TVN_GROUP(kPage0Group0), TVN_GROUP(kPage0Group1), TVN_GROUP(kPage0Group2),  TVN_GROUP(kPage0Group3),
    TVN_GROUP(kPage0Group4), TVN_GROUP(kPage0Group5), TVN_GROUP(kPage0Group6),  TVN_GROUP(kPage0Group7),
    TVN_GROUP(kPage0Group8), TVN_GROUP(kPage0Group9), TVN_GROUP(kPage0Group10), TVN_GROUP(kPage0Group11),
};
constexpr CgGroup kPage1Groups[] = {
    TVN_GROUP(kPage1Group0), TVN_GROUP(kPage1Group1), TVN_GROUP(kPage1Group2), TVN_GROUP(kPage1Group3),
    TVN_GROUP(kPage1Group4), TVN_GROUP(kPage1Group5), TVN_GROUP(kPage1Group6), TVN_GROUP(kPage1Group7),
};
#undef TVN_GROUP

// std::size rejects a bare pointer at compile time, so the counts follow every edit to the arrays.
constexpr CgPage kCgPages[] = {
    {kPage0Groups, i32(std::size(kPage0Groups))},
    {kPage1Groups, i32(std::size(kPage1Groups))},
};

// The flags run on in table order across both pages, so page 1 index 0 has flag 162. A name may
// have at most 31 characters, as its terminating NUL must fit in the array too.
constexpr SceneEntry kScenePage0[] = {
    {150, "another1_02.spt"}, {151, "another1_03.spt"}, {152, "another1_04.spt"}, {153, "another1_05.spt"},
    {154, "another1_06.spt"}, {155, "another1_07.spt"}, {156, "another2_01.spt"}, {157, "another2_02.spt"},
    {158, "another2_03.spt"}, {159, "another2_04.spt"}, {160, "another2_05.spt"}, {161, "another2_06.spt"},
};
constexpr SceneEntry kScenePage1[] = {
    {162, "another2_07.spt"}, {163, "another3_01.spt"}, {164, "another3_02.spt"},
    {165, "another3_03.spt"}, {166, "another3_04.spt"}, {167, "another3_05.spt"},
};

constexpr ScenePage kScenePages[] = {
    {kScenePage0, i32(std::size(kScenePage0))},
    {kScenePage1, i32(std::size(kScenePage1))},
};

// The flag a table names, read from the 256 global flags.
bool FlagValue(const i32* flags, i32 index, i32* out) {
  // On failure *out is left alone, which is why callers start their value at 0. The range check
  // keeps a wrong flag number in a table from reading outside the array.
  if (!flags || index < 0 || index >= kFlagCount) return false;
  *out = flags[index];
  return true;
}

}  // namespace

namespace CgCatalogue {

i32 PageCount() { return i32(std::size(kCgPages)); }

i32 GroupCount(i32 page) { return page >= 0 && page < PageCount() ? kCgPages[page].count : 0; }

i32 CgCount(i32 page, i32 group) {
  // A bad page makes GroupCount 0, so no group passes and neither subscript is evaluated: page 2,
  // group 0 tests 0 < 0 and answers 0.
  return group >= 0 && group < GroupCount(page) ? kCgPages[page].groups[group].count : 0;
}

const CgEntry* Entry(i32 page, i32 group, i32 index) {
  // The pointer leads into constant data that lasts as long as the program and is not to be freed.
  // Page 1 group 0 has three pictures, so index 3 gives null.
  return index >= 0 && index < CgCount(page, group) ? &kCgPages[page].groups[group].entries[index] : nullptr;
}

bool IsUnlocked(const i32* flags, i32 page, i32 group, i32 index) {
  if (index == -1) {
    // The inner calls pass 0 and up, never -1, so the recursion goes one level deep. An unknown
    // group has a count of 0 and ends as false.
    for (i32 i = 0; i < CgCount(page, group); ++i)
      if (IsUnlocked(flags, page, group, i)) return true;
    return false;
  }
  const CgEntry* entry = Entry(page, group, index);
  i32 value = 0;
  // The order of the tests matters: entry must be non-null before its flag is read. A flag of
  // 0x100 has a zero low byte and leaves the picture locked; 0x101 unlocks it.
  return entry && FlagValue(flags, entry->flag, &value) && (value & 0xFF) != 0;
}

}  // namespace CgCatalogue

namespace SceneTable {

i32 PageCount() { return i32(std::size(kScenePages)); }

i32 EntryCount(i32 page) { return page >= 0 && page < PageCount() ? kScenePages[page].count : 0; }

const SceneEntry* Entry(i32 page, i32 index) {
  return index >= 0 && index < EntryCount(page) ? &kScenePages[page].entries[index] : nullptr;
}

bool IsUnlocked(const i32* flags, i32 page, i32 index) {
  const SceneEntry* entry = Entry(page, index);
  i32 value = 0;
  // The CG test cannot stand in for this one: a flag of 0x100 unlocks a scene. Index -1 has no
  // special meaning here; it finds no entry and gives false.
  return entry && FlagValue(flags, entry->flag, &value) && value != 0;
}

}  // namespace SceneTable
