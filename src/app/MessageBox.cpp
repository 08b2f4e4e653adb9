/*
 * Forwards the text and caption to the platform's message box with an OK button.
 */
#include "app/MessageBox.h"

#include "platform/Window.h"

void ShowMessageBox(plat::Window* owner, const char* text, const char* caption) {
  plat::MessageBox(owner, text, caption, plat::MessageBoxButtons::Ok);
}
