// A modal text box over the main window: a multi-line text field (Enter
// makes a new line, no wrapping, the input method works) and an OK button.
// Only OK ends it; Escape does nothing, and a close by the window manager
// counts as OK. The frame loop does not run while it is open (the window is
// kept painted from what was presented).
//
// Text goes in and out in code page 932 with CR LF line ends; what comes out
// is cut to maxBytes on a character boundary.
//
// Main thread only.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

struct Window;

struct TextDialogSpec {
  const char* title = "";  // code page 932
  const char* text = "";   // code page 932, CR LF line ends: shown at the start
  size_t maxBytes = 999;
};

// 1 when the dialog was closed, with its text in *out; 0 when it could not be
// shown (then *out is untouched).
int RunTextDialog(Window* owner, const TextDialogSpec& spec, std::string* out);

// The two conversions every backend makes: the dialog's own UTF-8 text with
// LF line ends into code page 932 with CR LF, cut to maxBytes without
// splitting a character or a CR LF; and code page 932 back into UTF-8 with LF.
std::string DialogTextToCp932(std::string_view utf8, size_t maxBytes);
std::string DialogTextFromCp932(std::string_view cp932);

}  // namespace plat
