// Every message of the built demo, laid out as the message window lays it
// out: each line ends left of frame x 780 (26 full-width cells from x 84; a
// line the layout wraps by itself has run past that already), nothing
// reaches the fourth line, which the quick bar covers, and a message with a
// speaker shows the speaker's name in 【】 on the first line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "FakeFont.h"
#include "ScriptText.h"
#include "graphics/PakArchive.h"
#include "platform/Codepage.h"
#include "script/Script.h"
#include "script/ScriptOpcode.h"
#include "text/MessageWindow.h"

namespace fs = std::filesystem;

namespace {

// The message window's canvas: 26-pixel cells on lines 32 pixels apart.
constexpr i32 kCellSize = 26;
constexpr i32 kLineAdvance = 32;
constexpr i32 kRightLimit = 780;                  // frame x that no cell may reach
constexpr i32 kFourthLineTop = 3 * kLineAdvance;  // canvas y of the line under the quick bar
const std::string kOpenBracket = "\x81\x79";      // 【 in code page 932

struct DemoMessage {
  std::string script;
  std::string name;  // code page 932
  std::string text;  // code page 932, as stored
};

std::vector<DemoMessage> DemoMessages() {
  std::vector<DemoMessage> messages;
  PakArchive archive;
  const std::string path = std::string(TVN_DEMO_DIR) + "/tvn_spt.dat";
  EXPECT_EQ(archive.OpenHost(path), 1) << path;
  for (u32 i = 0; i < archive.Header().count; ++i) {
    PakEntry entry;
    if (!archive.Locate(i, &entry)) continue;
    CompiledScript script;
    std::string error;
    EXPECT_EQ(ReadScriptEntry(&archive, entry, &script, &error), 1) << error;
    for (CompiledCommand& c : script.commands) {
      if (c.opcode != static_cast<u32>(ScriptOpcode::Message) || c.payload.size() < 20) continue;
      DescrambleMessage(c.payload.data(), static_cast<u32>(c.payload.size()));
      const u32 nameLength = PayloadU32(c.payload.data(), 12), textLength = PayloadU32(c.payload.data(), 16);
      const char* bytes = reinterpret_cast<const char*>(c.payload.data()) + 20;
      messages.push_back({script.name, std::string(bytes, nameLength), std::string(bytes + nameLength, textLength)});
    }
  }
  return messages;
}

TEST(DemoText, EveryMessageFitsTheLinesTheWindowShowsAndNamesItsSpeaker) {
  ASSERT_TRUE(fs::exists(std::string(TVN_DEMO_DIR) + "/tvn_spt.dat")) << "the demo game was not built";
  const std::vector<DemoMessage> messages = DemoMessages();
  ASSERT_GT(messages.size(), 40u);
  FakeFont font;
  TextCanvas canvas;
  const std::string face = plat::Utf8ToCp932("ＭＳ ゴシック");
  const FontSpec spec{face.c_str(), kCellSize, kLineAdvance};
  ASSERT_EQ(canvas.Create(nullptr, MessageWindow::kCanvasWidth, MessageWindow::kCanvasHeight, &spec), 1);
  font.Attach(&canvas);
  int spoken = 0;
  for (const DemoMessage& m : messages) {
    const std::string shown = plat::Cp932ToUtf8(m.text);
    SCOPED_TRACE(plat::Cp932ToUtf8(m.script) + ": " + shown);
    const bool fromFirstLine = m.text.rfind(kOpenBracket, 0) == 0;
    // The message command puts a line break in front of any other text.
    ASSERT_EQ(canvas.Layout((fromFirstLine ? m.text : "\r\n" + m.text).c_str()), 1);
    i32 glyphs = 0, right = 0, bottom = 0;
    for (u32 n = 0; const LayoutNode* node = canvas.GetNode(n); ++n) {
      if (node->kind != 0) continue;
      const GlyphRecord& g = node->glyph;
      ++glyphs;
      right = std::max(right, MessageWindow::kTextLeft + g.x + g.advance);
      bottom = std::max(bottom, g.y + g.size);
    }
    EXPECT_GT(glyphs, 0);
    EXPECT_LE(right, kRightLimit) << "the longest line ends at frame x " << right;
    EXPECT_LE(bottom, kFourthLineTop) << "the text reaches the fourth line";
    if (!m.name.empty()) {
      ++spoken;
      EXPECT_EQ(shown.rfind("【" + plat::Cp932ToUtf8(m.name) + "】", 0), 0u) << "the speaker is not shown";
    }
  }
  EXPECT_GT(spoken, 10) << "the demo's spoken lines were not found";
}

}  // namespace
