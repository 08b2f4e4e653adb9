// The menu model: bars and popups of items with ids, separators and states.
#include <new>

#include "platform/core/Backend.h"

namespace plat {
namespace {

// The negative test has to come before the cast to size_t, which would turn -1 into a huge index.
const MenuItem* ItemAt(const Menu* menu, i32 position) {
  if (!menu || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
  return &menu->items[size_t(position)];
}

int Append(Menu* menu, MenuItem item) {
  if (!menu) return 0;
  menu->items.push_back(std::move(item));
  // Called after the push, so the position passed is that of the new last item.
  BackendMenuChanged(menu, i32(menu->items.size()) - 1);
  return 1;
}

}  // namespace

Menu* MenuCreateBar() {
  Menu* menu = new (std::nothrow) Menu;
  if (menu) menu->bar = true;
  return menu;
}

Menu* MenuCreatePopup() { return new (std::nothrow) Menu; }

void MenuDetach(Menu* menu) {
  if (menu && menu->attachedTo) WindowSetMenu(menu->attachedTo, nullptr);
}

// Destroys the whole tree below the menu: an appended popup belongs to its parent and is deleted
// with it.
void MenuDestroy(Menu* menu) {
  if (!menu) return;
  MenuDetach(menu);
  for (MenuItem& item : menu->items) {
    if (item.submenu) {
      item.submenu->parent = nullptr;
      MenuDestroy(item.submenu);
    }
  }
  // Runs while the menu object still exists, and after the submenus have made their own calls.
  BackendMenuDestroyed(menu);
  delete menu;
}

int MenuAppendItem(Menu* menu, u32 id, const char* text) {
  MenuItem item;
  item.id = id;
  item.text = text ? text : "";
  return Append(menu, std::move(item));
}

int MenuAppendSeparator(Menu* menu) {
  MenuItem item;
  item.separator = true;
  return Append(menu, std::move(item));
}

int MenuAppendPopup(Menu* menu, const char* text, Menu* submenu) {
  // A popup takes only one parent, so that MenuDestroy does not reach it through two menus. Bars
  // cannot be nested.
  if (!menu || !submenu || submenu == menu || submenu->bar || submenu->parent) return 0;
  MenuItem item;
  item.text = text ? text : "";
  item.submenu = submenu;
  submenu->parent = menu;
  return Append(menu, std::move(item));
}

i32 MenuItemCount(const Menu* menu) { return menu ? i32(menu->items.size()) : 0; }

u32 MenuItemId(const Menu* menu, i32 position) {
  const MenuItem* item = ItemAt(menu, position);
  // Zero stands for a bad position, a separator and a popup alike, so an item appended with id 0
  // cannot be told from these.
  return item && !item->separator && !item->submenu ? item->id : 0;
}

Menu* MenuSubMenu(const Menu* menu, i32 position) {
  const MenuItem* item = ItemAt(menu, position);
  return item ? item->submenu : nullptr;
}

const char* MenuItemText(const Menu* menu, i32 position) {
  const MenuItem* item = ItemAt(menu, position);
  // The pointer leads into the item's own string. Appending to the menu may move the items, so it
  // must not be kept across that or past MenuDestroy.
  return item ? item->text.c_str() : "";
}

bool MenuIsSeparator(const Menu* menu, i32 position) {
  const MenuItem* item = ItemAt(menu, position);
  return item && item->separator;
}

int MenuSetItemState(Menu* menu, i32 position, u32 state) {
  if (!ItemAt(menu, position)) return 0;
  // The state is replaced, not merged: passing 0 clears both flags, and other bits are dropped.
  menu->items[size_t(position)].state = state & (kMenuGrayed | kMenuChecked);
  BackendMenuChanged(menu, position);
  return 1;
}

u32 MenuGetItemState(const Menu* menu, i32 position) {
  const MenuItem* item = ItemAt(menu, position);
  return item ? item->state : 0;
}

}  // namespace plat
