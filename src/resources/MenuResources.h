// The program's menus, built from the tables in MenuResources.cpp.
//   101  the menu bar
//   102  the menu bar while the scene gallery is open
//   103  the quick-bar button-function menu: one popup, "CUSTOM"
#pragma once
#include "platform/Types.h"

namespace plat {
struct Menu;
}

constexpr i32 kMenuMainBar = 101;
constexpr i32 kMenuSceneBar = 102;
constexpr i32 kMenuButtonFunction = 103;

// A new menu bar holding the resource's items (texts in code page 932); the
// caller destroys it with plat::MenuDestroy. Null for an unknown id.
plat::Menu* LoadMenuResource(i32 id);

// One row of a menu table: an item (id != 0), a separator (no text), the start
// of a popup (text, id 0) or the end of the popup (no text, id 0, end set).
struct MenuRow {
  const char* text;  // UTF-8
  u32 id;
  bool end;
};

struct MenuTable {
  const MenuRow* rows;
  size_t count;
};

// The table of a resource; count 0 for an unknown id.
MenuTable MenuResourceTable(i32 id);
