// The game-path resolver, checked reads and atomic writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Files.h"

namespace {

// A game folder with names in mixed case and one Japanese name, and a file
// beside the game folder that no game path may reach.
class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = outer / "game";
    outer.Put("outside.txt", "outside");
    outer.Put("game/Image/Tvn_Sys.pak", "pak");
    outer.Put("game/save/tvn_glb.dat", "glb");
    outer.Put("game/ABC.txt", "upper");
    outer.Put("game/abc.txt", "lower");
    outer.Put("game/aBc.TXT", "mixed");
    outer.Put("game/\xE3\x82\xBD\xE3\x83\x86.txt", "sote");  // "ソテ.txt" on disk
    plat::SetGameRoot(root);
  }
  void TearDown() override { plat::SetGameRoot(""); }

  std::vector<std::string> List(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir outer;
  std::string root;
};

struct ResolveCase {
  std::string gamePath;
  const char* expected;  // relative to the game root; null = refused or not found
};

TEST_F(GameFolder, ResolvesExistingPaths) {
  const ResolveCase cases[] = {
      {"image\\tvn_sys.pak", "Image/Tvn_Sys.pak"},
      {"IMAGE/TVN_SYS.PAK", "Image/Tvn_Sys.pak"},
      {"Image\\\\Tvn_Sys.pak", "Image/Tvn_Sys.pak"},
      {".\\image\\.\\tvn_sys.pak", "Image/Tvn_Sys.pak"},
      {"image\\", "Image"},
      {"ABC.txt", "ABC.txt"},  // an exact match wins over the others
      {"abc.txt", "abc.txt"},
      {"aBc.TXT", "aBc.TXT"},
      {"Abc.Txt", "ABC.txt"},  // otherwise the first in byte order
      {"\x83\x5C\x83\x65.txt", "\xE3\x82\xBD\xE3\x83\x86.txt"},  // 0x5C is a trail byte, not a separator
      {"\x83\x5C\x83\x65.TXT", "\xE3\x82\xBD\xE3\x83\x86.txt"},
      {"image\\missing.pak", nullptr},
      {"missing\\tvn_sys.pak", nullptr},
      {"\x83\x5C", nullptr},
  };
  for (const auto& c : cases) {
    std::string host;
    int ok = plat::ResolveGamePath(c.gamePath, &host);
    if (c.expected) {
      EXPECT_EQ(ok, 1) << c.gamePath;
      EXPECT_EQ(host, root + "/" + c.expected) << c.gamePath;
    } else {
      EXPECT_EQ(ok, 0) << c.gamePath;
    }
  }
}

TEST_F(GameFolder, ResolvesFilesAboutToBeWritten) {
  const ResolveCase cases[] = {
      {"save\\new.dat", "save/new.dat"},
      {"SAVE\\TVN_GLB.DAT", "save/tvn_glb.dat"},  // an existing file keeps its name
      {"image\\\x83\x5C.bmp", "Image/\xE3\x82\xBD.bmp"},
      {"nofolder\\new.dat", nullptr},  // only the last component may be missing
      {"save\\new\x83", nullptr},      // does not decode
  };
  for (const auto& c : cases) {
    std::string host;
    int ok = plat::ResolveGamePath(c.gamePath, &host, false);
    if (c.expected) {
      EXPECT_EQ(ok, 1) << c.gamePath;
      EXPECT_EQ(host, root + "/" + c.expected) << c.gamePath;
    } else {
      EXPECT_EQ(ok, 0) << c.gamePath;
    }
  }
}

// Paths that leave the game folder, for every function that takes a game path.
TEST_F(GameFolder, RefusesEscapingPathsEverywhere) {
  static const char kWithNul[] = "save\0..\\..\\outside.txt";
  const std::string outside = outer / "outside.txt";
  const std::string refused[] = {
      "",
      ".",
      "..\\outside.txt",
      "../outside.txt",
      "image\\..\\..\\outside.txt",
      "image\\..\\save\\tvn_glb.dat",
      "..",
      "save\\..",
      outside,
      "\\" + outside.substr(1),
      "\\\\server\\share\\x",
      "C:\\outside.txt",
      "c:outside.txt",
      std::string(kWithNul, sizeof kWithNul - 1),
  };
  for (const std::string& p : refused) {
    SCOPED_TRACE(p);
    std::string host;
    EXPECT_EQ(plat::ResolveGamePath(p, &host, true), 0);
    EXPECT_EQ(plat::ResolveGamePath(p, &host, false), 0);
    plat::ReadFile file;
    EXPECT_EQ(file.Open(p), 0);
    EXPECT_FALSE(file.IsOpen());
    std::vector<u8> data;
    EXPECT_EQ(plat::ReadGameFile(p, &data), 0);
    std::FILE* stream = plat::OpenGameStream(p);
    EXPECT_EQ(stream, nullptr);
    if (stream) std::fclose(stream);
    EXPECT_EQ(plat::WriteGameFileAtomic(p, "evil", 4), 0);
    EXPECT_EQ(plat::ResetFileAttributes(p), 0);
    EXPECT_EQ(plat::MakeGameFolder(p), 0);
  }
  EXPECT_EQ(outer.Get("outside.txt"), "outside");
  EXPECT_EQ(outer.Get("game/save/tvn_glb.dat"), "glb");
  EXPECT_EQ(List(outer.path()), (std::vector<std::string>{"game", "outside.txt"}));
  EXPECT_EQ(List(root), (std::vector<std::string>{"ABC.txt", "Image", "aBc.TXT", "abc.txt", "save",
                                                  "\xE3\x82\xBD\xE3\x83\x86.txt"}));
}

TEST_F(GameFolder, ReadsReportShortCounts) {
  outer.Put("game/ten.bin", "0123456789");
  plat::ReadFile file;
  ASSERT_EQ(file.Open("TEN.BIN"), 1);
  EXPECT_EQ(file.Size(), 10u);
  char buffer[32] = {};
  EXPECT_EQ(file.ReadExact(buffer, 4), 1);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file.Seek(8), 1);
  EXPECT_EQ(file.ReadExact(buffer, 3), 0);  // only two bytes are left
  EXPECT_EQ(file.Seek(10), 1);
  EXPECT_EQ(file.Seek(11), 0);
  file.Close();
  EXPECT_EQ(file.Read(buffer, 1), 0u);

  std::vector<u8> whole;
  ASSERT_EQ(plat::ReadGameFile("ten.bin", &whole), 1);
  EXPECT_EQ(std::string(whole.begin(), whole.end()), "0123456789");
  EXPECT_EQ(plat::ReadGameFile("image", &whole), 0);  // a folder is not a file
  EXPECT_EQ(file.Open("image"), 0);
  EXPECT_EQ(plat::OpenGameStream("image"), nullptr);
  std::FILE* stream = plat::OpenGameStream("Ten.Bin");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::fgetc(stream), '0');
  std::fclose(stream);
}

TEST_F(GameFolder, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  ASSERT_EQ(plat::WriteGameFileAtomic("Save\\TVN_GLB.dat", "new contents", 12), 1);
  EXPECT_EQ(outer.Get("game/save/tvn_glb.dat"), "new contents");
  ASSERT_EQ(plat::WriteGameFileAtomic("save\\other.dat", "x", 1), 1);
  ASSERT_EQ(plat::WriteGameFileAtomic("save\\empty.dat", nullptr, 0), 1);
  EXPECT_EQ(outer.Get("game/save/empty.dat"), "");
  EXPECT_EQ(List(root + "/save"), (std::vector<std::string>{"empty.dat", "other.dat", "tvn_glb.dat"}));
}

// Each way of failing must leave the old file whole and no temporary behind.
TEST_F(GameFolder, FailedAtomicWriteLeavesTheOldFile) {
  const std::string big(64 * 1024, 'z');
  const std::string target = root + "/save/tvn_glb.dat";

  {  // The file system refuses to grow the temporary file past a limit.
    SCOPED_TRACE("file size limit");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = plat::WriteHostFileAtomic(target, big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
  }
  {  // The replacement cannot be renamed over a folder.
    SCOPED_TRACE("target is a folder");
    EXPECT_EQ(plat::WriteGameFileAtomic("image", big.data(), big.size()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Image"));
  }
  if (geteuid() != 0) {  // permissions do not stop the superuser
    SCOPED_TRACE("read-only folder");
    ASSERT_EQ(chmod((root + "/save").c_str(), 0555), 0);
    EXPECT_EQ(plat::WriteHostFileAtomic(target, big.data(), big.size()), 0);
    chmod((root + "/save").c_str(), 0755);
  }
  EXPECT_EQ(outer.Get("game/save/tvn_glb.dat"), "glb");
  EXPECT_EQ(List(root + "/save"), (std::vector<std::string>{"tvn_glb.dat"}));
  EXPECT_EQ(List(root + "/Image"), (std::vector<std::string>{"Tvn_Sys.pak"}));
}

// Only names of the writer's own form go: a dot, a name, ".tmp-" and six
// letters or digits, as plain files. Look-alikes and the saves stay.
TEST_F(GameFolder, LeftoversOfTheAtomicWriterAreRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {".tvn_qsave.dat.tmp-a1B2c3", ".tvn_save001.dat.tmp-ZZZZZZ",
                                              ".mode.dat.tmp-000000", ".x.tmp-abcdef"};
  const std::vector<std::string> kept = {
      "tvn_qsave.dat",                  // a real save
      "tvn_qsave.dat.tmp-a1B2c3",       // no leading dot
      ".tvn_qsave.dat.tmp-a1B2c",       // five random letters
      ".tvn_qsave.dat.tmp-a1B2c3d",     // seven
      ".tvn_qsave.dat.tmp-a1B2c_",      // not a letter or digit
      ".tmp-a1B2c3",                    // no name before the mark
      ".tvn_qsave.dat.tmp-a1B2c3.bak",  // something after it
      ".tvn_qsave.dat.TMP-a1B2c3",      // another case
  };
  for (const std::string& name : leftovers) outer.Put("game/save/" + name, "torn");
  for (const std::string& name : kept) outer.Put("game/save/" + name, "keep");
  // A folder and a link of the writer's form are not its files.
  std::filesystem::create_directory(root + "/save/.dir.dat.tmp-abcdef");
  std::filesystem::create_symlink(root + "/ABC.txt", root + "/save/.link.dat.tmp-abcdef");
  outer.Put("game/.tvn_cnf.dat.tmp-abcdef", "elsewhere");

  EXPECT_EQ(plat::RemoveAtomicWriteLeftovers("SAVE"), int(leftovers.size()));
  std::vector<std::string> expected = kept;
  expected.push_back(".dir.dat.tmp-abcdef");
  expected.push_back(".link.dat.tmp-abcdef");
  expected.push_back("tvn_glb.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(List(root + "/save"), expected);
  EXPECT_EQ(outer.Get("game/save/tvn_glb.dat"), "glb") << "the saves are untouched";
  EXPECT_EQ(outer.Get("game/save/tvn_qsave.dat"), "keep");
  EXPECT_EQ(outer.Get("game/ABC.txt"), "upper") << "the link's target stays";
  EXPECT_EQ(outer.Get("game/.tvn_cnf.dat.tmp-abcdef"), "elsewhere") << "only the folder named";
  EXPECT_EQ(plat::RemoveAtomicWriteLeftovers("missing"), 0);
  EXPECT_EQ(plat::RemoveAtomicWriteLeftovers("..\\save"), 0);
}

TEST_F(GameFolder, ResetAttributesMakesTheFileWritable) {
  const std::string target = root + "/save/tvn_glb.dat";
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(plat::ResetFileAttributes("SAVE\\tvn_glb.DAT"), 1);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(plat::ResetFileAttributes("save\\missing.dat"), 1);
}

TEST_F(GameFolder, MakeFolderCreatesOneLevel) {
  EXPECT_EQ(plat::MakeGameFolder("SAVE"), 1);  // exists already
  EXPECT_EQ(plat::MakeGameFolder("snap"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(root + "/snap"));
  EXPECT_EQ(plat::MakeGameFolder("a\\b"), 0);
  EXPECT_EQ(plat::MakeGameFolder("abc.txt"), 0);  // a file is in the way
}

TEST(HostPaths, ExecutableDirHoldsThisTest) {
  std::string dir = plat::ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir[0], '/');
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(plat::JoinHostPath(dir, "unit_platform")));
  EXPECT_EQ(plat::JoinHostPath("a", "b"), "a/b");
  EXPECT_EQ(plat::JoinHostPath("a/", "b"), "a/b");
  EXPECT_EQ(plat::JoinHostPath("", "b"), "b");
}

}  // namespace
