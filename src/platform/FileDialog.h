// The toolkit's save-file chooser over the main window, for a file the
// player picks anywhere on the host (a host path, not a game path).
//
// It offers one filter, starts with an empty name, adds the default
// extension when the chosen name has none, and asks before an existing file
// is replaced. The working folder is the same after it as before. The frame
// loop does not run while it is open.
//
// Main thread only.
#pragma once
#include <string>

namespace plat {

struct Window;

struct SaveFileSpec {
  const char* title = "";             // code page 932
  const char* filterName = "";        // code page 932, e.g. "Pictures (*.bmp)"
  const char* pattern = "*";          // e.g. "*.bmp"
  const char* defaultExtension = "";  // without the dot; empty: none added
};

// 1 chosen (the host path in *hostPath), 0 cancelled, -1 could not be shown.
int ChooseSaveFile(Window* owner, const SaveFileSpec& spec, std::string* hostPath);

// `path` with ".ext" appended when its last component has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace plat
