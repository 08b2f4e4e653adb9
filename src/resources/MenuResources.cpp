// The menu tables and the builder that turns them into menus.
#include "resources/MenuResources.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/Window.h"

namespace {

// Shorthands for the tables.
constexpr MenuRow Popup(const char* text) { return MenuRow{text, 0, false}; }
constexpr MenuRow Item(const char* text, u32 id) { return MenuRow{text, id, false}; }
constexpr MenuRow Separator() { return MenuRow{nullptr, 0, false}; }
constexpr MenuRow End() { return MenuRow{nullptr, 0, true}; }

// The rows after End sit directly on the bar, beside the popup. Save and load appear in both
// places with the same ids, 40008 and 40009, so either entry sends the same command.
const MenuRow kMainBar[] = {
    Popup("システム"),
    Item("自動文字送り(F1)", 40021),
    Item("スキップ(F2)", 40022),
    Separator(),
    Item("セーブ(F5)", 40008),
    Item("ロード(F6)", 40009),
    Item("クイックセーブ(F7)", 40024),
    Item("クイックロード(F8)", 40025),
    Separator(),
    Item("環境設定(F4)", 40026),
    Separator(),
    Item("タイトルに戻る", 40028),
    Item("ゲーム終了", 40029),
    End(),
    Item("セーブ(F5)", 40008),
    Item("ロード(F6)", 40009),
    Item("バージョン", 40010),
};

const MenuRow kSceneBar[] = {
    Popup("システム"),
    Item("自動文字送り(F1)", 40021),
    Item("スキップ(F2)", 40022),
    Separator(),
    Item("環境設定(F4)", 40026),
    Separator(),
    Item("シーン選択に戻る", 40036),
    Item("タイトルに戻る", 40028),
    Item("ゲーム終了", 40029),
    End(),
};

const MenuRow kButtonFunction[] = {
    Popup("CUSTOM"),
    Item("キャンセル", 40050),
    Item("機能なし", 40051),
    Separator(),
    Item("セーブ", 40052),
    Item("ロード", 40061),
    Item("クイックセーブ", 40053),
    Item("クイックロード", 40054),
    Item("ウィンドウ消去", 40055),
    Item("オートプレイ", 40063),
    Item("メッセージスキップ", 40056),
    Item("音声再生", 40057),
    Item("バックログ", 40059),
    Item("環境設定", 40060),
    End(),
};

// Appends rows from `at` to the matching end (or the table's end) to `menu`.
bool Fill(plat::Menu* menu, const MenuTable& table, size_t* at) {
  while (*at < table.count) {
    const MenuRow& row = table.rows[(*at)++];
    // The end row is consumed before the return, so the caller resumes at the row behind the
    // popup. In the main bar that is row 14, the first item beside it.
    if (row.end) return true;
    if (!row.text) {
      if (!plat::MenuAppendSeparator(menu)) return false;
    } else if (row.id != 0) {
      if (!plat::MenuAppendItem(menu, row.id, plat::Utf8ToCp932(row.text).c_str())) return false;
    } else {
      plat::Menu* sub = plat::MenuCreatePopup();
      // The recursion shares `at`, so the inner call moves this level past the popup's rows too.
      // The popup is attached only once it is filled; until then it belongs to this call, which
      // therefore destroys it on a failure.
      if (!sub || !Fill(sub, table, at) || !plat::MenuAppendPopup(menu, plat::Utf8ToCp932(row.text).c_str(), sub)) {
        plat::MenuDestroy(sub);
        return false;
      }
    }
  }
  // Running out of rows is also success: the bar's own level has no end row and finishes here.
  return true;
}

}  // namespace

MenuTable MenuResourceTable(i32 id) {
  switch (id) {
    case kMenuMainBar: return MenuTable{kMainBar, std::size(kMainBar)};
    case kMenuSceneBar: return MenuTable{kSceneBar, std::size(kSceneBar)};
    case kMenuButtonFunction: return MenuTable{kButtonFunction, std::size(kButtonFunction)};
    default: return MenuTable{nullptr, 0};
  }
}

plat::Menu* LoadMenuResource(i32 id) {
  MenuTable table = MenuResourceTable(id);
  if (table.count == 0) return nullptr;
  plat::Menu* bar = plat::MenuCreateBar();
  size_t at = 0;
  // On a failure each level below has already destroyed its own unattached popup, so only the bar
  // with what was attached to it remains.
  if (!bar || !Fill(bar, table, &at)) {
    plat::MenuDestroy(bar);
    return nullptr;
  }
  return bar;
}
