#include "EndRollArt.h"

#include <cstdio>

#include "Canvas.h"

namespace demo {

namespace {

constexpr i32 kW = 800, kH = 3000;

// One block of the credits: a role in small type, then its names.
struct Credit {
  const char* role;
  const char* names[3];
};
const Credit kCredits[] = {
    {"企画・シナリオ", {"夕凪 ことは"}},
    {"キャラクター", {"ミナ", "ソラ", "ハル"}},
    {"背景美術", {"丘野 あかね"}},
    {"音楽", {"波多野 しずく"}},
    {"効果音", {"鐘ヶ江 りん"}},
    {"声の出演", {"ミナ ……… 春日 みな", "ソラ ……… 青空 そら", "ハル ……… 小春 はる"}},
    {"スクリプト", {"星見 ともり"}},
    {"プログラム", {"Tovarine 開発チーム"}},
    {"スペシャルサンクス", {"丘の上の鐘", "遊んでくれた あなた"}},
};

}  // namespace

bool WriteEndRollPicture(const std::filesystem::path& out) {
  // The roll opens on the story's name and stops on its last words, both in
  // the middle of the frame; between them the credits rise over a faint
  // night blue that darkens to black at both ends.
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, 1500, {0, 0, 0}, {10, 12, 34});
  c.VerticalGradient(1500, kH, {10, 12, 34}, {0, 0, 0});
  u32 state = 27;
  auto unit = [&state] {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return (state & 0xFFFFFF) / double(0x1000000);
  };
  for (int i = 0; i < 240; ++i) {
    const double x = unit() * kW, y = unit() * kH, r = 0.5 + unit() * 1.1;
    c.Disc(x, y, r, {255, 250, 230, u8(60 + unit() * 120)});
  }

  const Rgba role{170, 180, 230}, name{250, 246, 236}, shadow{0, 0, 0, 140};
  auto line = [&](i32 y, const char* text, i32 size, Rgba colour) {
    c.CentredText(401, y + 2, text, size, shadow);
    c.CentredText(400, y, text, size, colour);
  };
  line(240, "夕暮れの丘で", 44, name);
  line(302, "Tovarine デモゲーム", 24, role);
  i32 y = 640;
  for (const Credit& credit : kCredits) {
    line(y, credit.role, 22, role);
    y += 40;
    for (const char* n : credit.names) {
      if (!n) break;
      line(y, n, 30, name);
      y += 44;
    }
    y += 90;
  }
  line(kH - 600 + 250, "おしまい", 40, name);
  line(kH - 600 + 310, "遊んでくれて、ありがとう", 24, role);

  if (c.WritePng((out / "sys/27.png").string(), false)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", (out / "sys/27.png").string().c_str());
  return false;
}

}  // namespace demo
