// The headless wall clock that save dates come from, and the form check of
// game paths that a save's music and voice paths pass.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessClock.h"

namespace {

TEST(WallClock, HeadlessDatesStartAtTheMillenniumAndFollowTheVirtualClock) {
  struct Case {
    u32 ms;
    plat::LocalDateTime want;
  };
  const Case cases[] = {
      {0, {2000, 1, 6, 1, 0, 0, 0, 0}},                     // a Saturday
      {86400000u + 61234u, {2000, 1, 0, 2, 0, 1, 1, 234}},  // Sunday 00:01:01.234
      {0xFFFFFFFFu, {2000, 2, 6, 19, 17, 2, 47, 295}},      // the last millisecond before the clock wraps
  };
  for (const Case& c : cases) {
    plat::headless::SetTime(c.ms);
    plat::LocalDateTime t;
    plat::LocalTime(&t);
    const plat::LocalDateTime& w = c.want;
    EXPECT_EQ(t.year, w.year) << c.ms;
    EXPECT_EQ(t.month, w.month) << c.ms;
    EXPECT_EQ(t.dayOfWeek, w.dayOfWeek) << c.ms;
    EXPECT_EQ(t.day, w.day) << c.ms;
    EXPECT_EQ(t.hour, w.hour) << c.ms;
    EXPECT_EQ(t.minute, w.minute) << c.ms;
    EXPECT_EQ(t.second, w.second) << c.ms;
    EXPECT_EQ(t.milliseconds, w.milliseconds) << c.ms;
  }
  plat::headless::SetTime(0);
}

TEST(GamePathForm, AcceptedWithoutLookingAtTheFolder) {
  struct Case {
    const char* path;
    int want;
  };
  const Case cases[] = {
      {"bgm\\theme.ogg", 1}, {"no\\such\\folder\\x.pak", 1}, {"voice/ch01.pak", 1}, {"", 0},
      {"..\\x.ogg", 0},      {"bgm\\..\\..\\x.ogg", 0},      {"/etc/passwd", 0},    {"\\x.ogg", 0},
      {"C:\\x.ogg", 0},      {"bgm\\\x81\x5c.ogg", 1},  // a two-byte character whose trail byte is '\'
  };
  for (const Case& c : cases) EXPECT_EQ(plat::IsAcceptableGamePath(c.path), c.want) << c.path;
}

}  // namespace
