#include "app/MessageBox.h"

void ShowMessageBox(plat::Window* owner, const char* text, const char* caption) {
  // window: plat::MessageBox(owner, text, caption)
  (void)owner;
  (void)text;
  (void)caption;
}
