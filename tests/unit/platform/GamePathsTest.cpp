// Every game path that comes from game data reaches a file only inside the
// game folder: the picture, sound, music and layout paths of script
// commands and of layout files, opened by the loaders the game uses. Each
// file also lies beside the game folder, where an escaping path would find
// it; the same file inside the folder loads, so a refusal is the path's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PakWriter.h"
#include "PictureFixtures.h"
#include "SoundFixtures.h"
#include "SystemPictures.h"
#include "TempDir.h"
#include "app/Game.h"
#include "graphics/JpegImage.h"
#include "graphics/PakArchive.h"
#include "graphics/PakPicture.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "sound/OggDecoder.h"
#include "sound/SoundSystem.h"
#include "text/QuickBar.h"
#include "text/SelectWindow.h"

namespace {

std::string Bytes(const std::vector<u8>& v) { return std::string(v.begin(), v.end()); }

// A layout file of one button; its sheet is `sheet` (entry 0), or none.
std::string Layout(const std::string& sheet) {
  std::vector<u8> out = {'_', 'I', 'C', 'D'};
  PakAppendU32(&out, 1);
  std::vector<u8> path(kIcdPathSize, 0);
  std::copy(sheet.begin(), sheet.end(), path.begin());
  out.insert(out.end(), path.begin(), path.end());
  PakAppendU32(&out, sheet.empty() ? 0xFFFFFFFFu : 0u);
  for (i32 v : {0, 0, 4, 4, 10, 10, 4, 0, 8, 4, 10, 10, 10, 10, 13, 13}) PakAppendU32(&out, static_cast<u32>(v));
  return Bytes(out);
}

class GamePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string picture = Bytes(CodedLzssEntry(8, 4, true));
    std::vector<u8> flat(800 * 600 * 3, 0x40);
    const std::vector<u8> rule = JpegEncode(flat.data(), 800, 600, 50);
    PakWriter pictures(2), rules(1);
    pictures.Add(std::vector<u8>(picture.begin(), picture.end()));
    rules.Add(rule);
    const std::string pictureArchive = Bytes(pictures.Build());
    const std::string ruleArchive = Bytes(rules.Build());
    const std::string music = Bytes(ToneOgg(1, 8000, 800));
    // Each file twice: beside the game folder and inside it.
    const struct {
      const char* outside;
      const char* inside;
      std::string bytes;
    } files[] = {
        {"out.pak", "game/image/in.pak", pictureArchive},
        {"rule.pak", "game/image/rule.pak", ruleArchive},
        {"music.ogg", "game/bgm/in.ogg", music},
        {"lay.icd", "game/layout/in.icd", Layout("")},
    };
    for (const auto& f : files) {
      outer.Put(f.outside, f.bytes);
      outer.Put(f.inside, f.bytes);
    }
    std::filesystem::create_directories(outer / "game/sound");
    ASSERT_EQ(WriteSoundArchive(outer / "snd.pak", {ToneOgg(1, 8000, 400)}), 1);
    ASSERT_EQ(WriteSoundArchive(outer / "game/sound/in.pak", {ToneOgg(1, 8000, 400)}), 1);
    ASSERT_EQ(WriteSystemPictures(outer / "game/image/tvn_sys.pak"), 1);
    plat::SetGameRoot(outer / "game");
  }
  void TearDown() override { plat::SetGameRoot(""); }

  // The ways a path names `name` beside the game folder.
  std::vector<std::string> Escaping(const std::string& name) const {
    const std::string absolute = outer / name;
    return {"..\\" + name,   "../" + name,       "image\\..\\..\\" + name, "image/../../" + name, absolute,
            "\\" + absolute.substr(1), "C:\\" + name, "c:" + name};
  }

  // Refused for every escaping form of `outside`, accepted for `inside`.
  void Check(const char* what, const std::string& outside, const std::string& inside,
             const std::function<bool(const std::string&)>& load) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(load(inside)) << inside;
    for (const std::string& path : Escaping(outside)) EXPECT_FALSE(load(path)) << path;
  }

  TempDir outer;
};

TEST_F(GamePaths, PictureLoadersOpenOnlyInsideTheGame) {
  Graphics graphics;
  Check("archive", "out.pak", "image\\in.pak", [](const std::string& p) {
    PakArchive archive;
    return archive.Open(p) == 1;
  });
  Check("picture", "out.pak", "image\\in.pak", [](const std::string& p) {
    PakPicture picture;
    return picture.Load(p, 0) == 1;
  });
  for (ImageKind kind : {ImageKind::Sprite, ImageKind::Image, ImageKind::Background}) {
    Check("graphics", "out.pak", "image\\in.pak", [&](const std::string& p) {
      const int ok = graphics.LoadPakImage(p.c_str(), 0, kind, 7);
      graphics.FreeAllSprites();
      graphics.FreeAllImages();
      graphics.FreeBackground();
      return ok == 1;
    });
  }
  Check("rule mask", "rule.pak", "image\\rule.pak",
        [&](const std::string& p) { return graphics.LoadRuleMask(p.c_str(), 0) == 1; });
}

TEST_F(GamePaths, SoundLoadersOpenOnlyInsideTheGame) {
  SoundSystem sound;
  ASSERT_EQ(sound.device.Init(), 1);
  Check("sound effect", "snd.pak", "sound\\in.pak", [&](const std::string& p) {
    SoundSlot slot;
    return sound.LoadPakSound(&slot, 0, p) == 1;
  });
  Check("voice", "snd.pak", "sound\\in.pak", [&](const std::string& p) {
    const int ok = sound.PlayVoice(p, 0);
    sound.StopVoice();
    return ok == 1;
  });
  Check("music", "music.ogg", "bgm\\in.ogg", [](const std::string& p) {
    OggDecoder decoder;
    return decoder.OpenStream(p) == 1;
  });
  sound.device.Release();
}

// The paths inside script commands, run by the dispatcher.
TEST_F(GamePaths, ScriptCommandPathsStayInsideTheGame) {
  auto run = [&](const std::string& line) {
    ScriptFiles files;
    std::string error;
    EXPECT_EQ(CompileScriptFiles("script \"init.spt\"\n" + line + "\n", &files, &error), 1) << error;
    outer.Put("game/tvn_spt.dat", Bytes(files.archive));
    Game game;
    if (!game.StartScript("init.spt")) return false;
    return game.ExecuteCommand() == 1;
  };
  Check("LoadSprite", "out.pak", "image\\in.pak",
        [&](const std::string& p) { return run("LoadSprite \"" + p + "\" 0 key=3 x=10 y=10 type=0"); });
  Check("LoadBackground", "out.pak", "image\\in.pak",
        [&](const std::string& p) { return run("LoadBackground \"" + p + "\" 0 type=0"); });
  Check("LoadPicture", "out.pak", "image\\in.pak",
        [&](const std::string& p) { return run("LoadPicture \"" + p + "\" 0 key=4"); });
}

// A layout file names the archive of its button sheet: that path is a game
// path as well.
TEST_F(GamePaths, LayoutFilesAndTheSheetsTheyNameStayInsideTheGame) {
  plat::WindowSpec spec;
  spec.title = "paths";
  spec.proc = plat::DefaultWindowProc;
  plat::Window* window = plat::WindowCreate(spec);
  ASSERT_NE(window, nullptr);
  {
    Graphics graphics;
    QuickBar quickBar;
    ASSERT_EQ(graphics.Init(window), 1);
    ASSERT_EQ(quickBar.Init(window, &graphics), 1);
    auto choices = [&](const std::string& layout) {
      SelectWindow select;
      EXPECT_EQ(select.Init(window, &graphics, &quickBar, 1), 1);
      return select.LoadImageChoices(layout.c_str()) == 1;
    };
    Check("layout file", "lay.icd", "layout\\in.icd", choices);
    Check("button sheet", "out.pak", "image\\in.pak", [&](const std::string& sheet) {
      outer.Put("game/layout/sheet.icd", Layout(sheet));
      return choices("layout\\sheet.icd");
    });
    quickBar.Release();
    graphics.Release();
  }
  plat::WindowDestroy(window);
}

}  // namespace
