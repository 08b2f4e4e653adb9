// The dialogs' shared model: the focus and answer table of the keys and the
// mouse, what lights a button, the list's exact find, and the font list's
// filter on an injected list of families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/Font.h"
#include "platform/Window.h"
#include "platform/core/DialogCore.h"

namespace {

constexpr u32 kYes = 40066, kNo = 40067;

struct Faces {
  std::vector<u32> pixels = std::vector<u32>(16 * 8 * 2, 0);
  plat::Bitmap normal{pixels.data(), 16, 8};
  plat::Bitmap lit{pixels.data() + 16 * 8, 16, 8};
};

plat::DialogSpec Question(const Faces& faces, bool withList = false) {
  plat::DialogSpec spec;
  static std::vector<u32> picture(100 * 50, 0);
  spec.picture = plat::Bitmap{picture.data(), 100, 50};
  spec.buttons = {{kYes, Rect{10, 30, 26, 38}, faces.normal, faces.lit, !withList},
                  {kNo, Rect{50, 30, 66, 38}, faces.normal, faces.lit, !withList}};
  spec.focus = kNo;
  spec.defaultFollowsFocus = !withList;
  spec.cancelId = kNo;
  if (withList) {
    spec.hasList = true;
    spec.focusList = true;
    spec.list.items = {"A", "B"};
  }
  return spec;
}

struct Step {
  u32 message;  // WM_KEYDOWN (wParam the key) or a pointer message at (x, y)
  u32 key;
  i32 x, y;
};

// Feeds the steps; the id the last one ended the dialog with (0: still open).
u32 Play(plat::DialogModel* model, const std::vector<Step>& steps) {
  u32 ended = 0;
  for (const Step& s : steps) {
    if (ended) return 0xFFFFFFFFu;  // a step after the end
    ended = s.message == plat::WM_KEYDOWN ? model->OnKey(s.key, false) : model->OnPointer(s.message, Point{s.x, s.y});
  }
  return ended;
}

Step Key(u32 vk) { return Step{plat::WM_KEYDOWN, vk, 0, 0}; }
Step Mouse(u32 message, i32 x, i32 y) { return Step{message, 0, x, y}; }

TEST(DialogModel, FocusAndAnswerTable) {
  using namespace plat;
  struct Case {
    const char* name;
    bool list;
    std::vector<Step> steps;
    u32 ended;
  };
  const Case cases[] = {
      {"Enter at opening answers No", false, {Key(VK_RETURN)}, kNo},
      {"Space at opening presses No", false, {Key(VK_SPACE)}, kNo},
      {"focus to Yes, then Enter", false, {Key(VK_TAB), Key(VK_RETURN)}, kYes},
      {"Left to Yes, Right back to No", false, {Key(VK_LEFT), Key(VK_RIGHT), Key(VK_RETURN)}, kNo},
      {"Escape does nothing", false, {Key(VK_ESCAPE), Key(VK_ESCAPE)}, 0},
      {"a click on Yes", false, {Mouse(WM_LBUTTONDOWN, 12, 32), Mouse(WM_LBUTTONUP, 20, 36)}, kYes},
      {"a press on Yes released elsewhere", false,
       {Mouse(WM_LBUTTONDOWN, 12, 32), Mouse(WM_MOUSEMOVE, 40, 32), Mouse(WM_LBUTTONUP, 40, 32)}, 0},
      {"a press makes its button the default", false, {Mouse(WM_LBUTTONDOWN, 12, 32), Mouse(WM_LBUTTONUP, 90, 5),
                                                     Key(VK_RETURN)}, kYes},
      {"a release on the other button", false, {Mouse(WM_LBUTTONDOWN, 12, 32), Mouse(WM_LBUTTONUP, 55, 32)}, 0},
      {"a click beside the buttons", false, {Mouse(WM_LBUTTONDOWN, 5, 5), Mouse(WM_LBUTTONUP, 5, 5)}, 0},
      {"font dialog: Enter never answers", true, {Key(VK_RETURN), Key(VK_TAB), Key(VK_RETURN)}, 0},
      {"font dialog: Space on the list is the list's", true, {Key(VK_SPACE)}, 0},
      {"font dialog: Tab to OK, Space", true, {Key(VK_TAB), Key(VK_SPACE)}, kYes},
      {"font dialog: Shift-less Tab twice reaches Cancel", true, {Key(VK_TAB), Key(VK_TAB), Key(VK_SPACE)}, kNo},
      {"font dialog: a click on Cancel", true, {Mouse(WM_LBUTTONDOWN, 60, 35), Mouse(WM_LBUTTONUP, 60, 35)}, kNo},
  };
  Faces faces;
  for (const Case& c : cases) {
    DialogModel model(Question(faces, c.list));
    EXPECT_EQ(Play(&model, c.steps), c.ended) << c.name;
  }
}

TEST(DialogModel, WhatLightsAButton) {
  Faces faces;
  // The question lights the focused button, and a pressed one while the pointer is over it.
  plat::DialogModel question(Question(faces));
  EXPECT_FALSE(question.Lit(0));
  EXPECT_TRUE(question.Lit(1));
  question.OnKey(plat::VK_TAB, true);
  EXPECT_TRUE(question.Lit(0));
  EXPECT_FALSE(question.Lit(1));
  // The font dialog lights a button only while it is pressed.
  plat::DialogModel font(Question(faces, true));
  EXPECT_TRUE(font.ListFocused());
  EXPECT_TRUE(font.TakesKey(plat::VK_DOWN));
  EXPECT_FALSE(font.TakesKey(plat::VK_RETURN));
  font.OnPointer(plat::WM_LBUTTONDOWN, Point{12, 32});
  EXPECT_TRUE(font.Lit(0));
  font.OnPointer(plat::WM_MOUSEMOVE, Point{30, 32});
  EXPECT_FALSE(font.Lit(0));
  font.OnPointer(plat::WM_MOUSEMOVE, Point{25, 37});
  EXPECT_TRUE(font.Lit(0));
  font.OnKey(plat::VK_TAB, false);
  font.OnPointer(plat::WM_LBUTTONUP, Point{90, 1});
  EXPECT_FALSE(font.Lit(0));
  EXPECT_FALSE(font.Lit(1));
}

TEST(DialogModel, TheSpecMustFitTheDrawingArea) {
  Faces faces;
  plat::DialogSpec spec = Question(faces);
  EXPECT_EQ(plat::DialogSpecFits(spec, 100, 50), 1);
  EXPECT_EQ(plat::DialogSpecFits(spec, 99, 50), 0);
  spec.buttons[1].rect.right += 1;  // a face of another size
  EXPECT_EQ(plat::DialogSpecFits(spec, 800, 600), 0);
  spec.buttons.clear();
  EXPECT_EQ(plat::DialogSpecFits(spec, 800, 600), 0);
}

TEST(DialogList, ExactFindFoldsAsciiLettersOnly) {
  const std::string sjisA = plat::Utf8ToCp932("ＭＳ ゴシック");
  const std::vector<std::string> items = {"Alpha", sjisA, "alpha", "Beta Mono", std::string(300, 'x')};
  EXPECT_EQ(plat::FindListText(items, "ALPHA"), 0);  // the first of two equal entries
  EXPECT_EQ(plat::FindListText(items, "beta mono"), 3);
  EXPECT_EQ(plat::FindListText(items, "beta"), -1);  // exact, no prefix
  EXPECT_EQ(plat::FindListText(items, "Beta Mono "), -1);
  EXPECT_EQ(plat::FindListText(items, sjisA.c_str()), 1);
  // Trail bytes in the ASCII letter range are compared exactly: 0x83 0x41 is
  // not 0x83 0x61.
  std::string other = sjisA;
  for (char& b : other)
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
  if (other != sjisA) {
    EXPECT_EQ(plat::FindListText({sjisA}, other.c_str()), -1);
  }
  EXPECT_EQ(plat::FindListText(items, std::string(255, 'X').c_str()), 4);  // entries count to 255 bytes
  EXPECT_EQ(plat::FindListText(items, ""), -1);
  EXPECT_EQ(plat::FindListText(items, nullptr), -1);
}

TEST(FontList, TheFilterKeepsScalableFixedJapaneseFamiliesOnceInTheirOrder) {
  std::vector<plat::FontFaceCandidate> in = {
      {"Zeta Mono", "", true, true, true},
      {"IPAGothic", "IPAゴシック", true, true, true},
      {"IPAPGothic", "IPA Pゴシック", true, true, false},     // proportional
      {"Bitmap Mono", "", false, true, true},                 // not scalable
      {"Latin Mono", "", true, false, true},                  // no Japanese
      {"@Vertical", "", true, true, true},                    // vertical writing
      {"IPAGothic", "IPAゴシック", true, true, true},         // the family again
      {"Hangul Mono", "한글", true, true, true},              // a name that does not convert
      {"Long", std::string(31, 'L'), true, true, true},       // 31 bytes: kept
      {"Longer", std::string(32, 'L'), true, true, true},     // 32 bytes: too long
      {"Dual Spaced", "", true, true, true},
  };
  const std::vector<std::string> want = {"Zeta Mono", plat::Utf8ToCp932("IPAゴシック"), std::string(31, 'L'),
                                         "Dual Spaced"};
  EXPECT_EQ(plat::FilterFixedJapaneseFaces(in), want);
}

TEST(FontList, TheInstalledListHoldsTheFixedGothicAndNotTheProportionalOne) {
  const std::vector<std::string> faces = plat::FontListFixedJapanese();
  auto has = [&](const char* utf8) {
    return std::find(faces.begin(), faces.end(), plat::Utf8ToCp932(utf8)) != faces.end();
  };
  EXPECT_TRUE(has("IPAゴシック")) << "install fonts-ipafont-gothic";
  EXPECT_FALSE(has("IPA Pゴシック"));
  for (const std::string& f : faces) {
    EXPECT_LT(f.size(), 32u);
    EXPECT_NE(f[0], '@');
  }
}

}  // namespace
