// Game code (every folder under src/ except src/platform/, and the platform
// API headers it includes) reaches the operating system only through the
// platform layer: no toolkit, POSIX or file-stream header may appear in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Why the header named in an #include is refused in game code; null when it
// is allowed.
const char* RefusedHeader(std::string_view name) {
  // With prefix set, name matches the start of a header's path; otherwise it must equal the whole
  // path.
  struct Rule {
    std::string_view name;
    bool prefix;
    const char* why;
  };
  // The first matching rule supplies the reason. A prefix without a slash covers both single
  // headers and folders: "glib" catches glib.h as well as glib/gstdio.h. Exact names need an entry
  // for each spelling, which is why signal.h and csignal both appear.
  static const Rule kRules[] = {
      {"gtk/", true, "GTK"},
      {"gdk/", true, "GTK"},
      {"gdk-pixbuf/", true, "GTK"},
      {"glib", true, "GLib"},
      {"gio/", true, "GLib"},
      {"gobject/", true, "GLib"},
      {"cairo", true, "cairo"},
      {"pango", true, "Pango"},
      {"SDL", true, "SDL"},
      {"X11/", true, "X11"},
      {"xcb/", true, "X11"},
      {"wayland", true, "Wayland"},
      {"ft2build.h", false, "FreeType"},
      {"freetype", true, "FreeType"},
      {"fontconfig/", true, "fontconfig"},
      {"png.h", false, "libpng (pictures load through platform/Png.h)"},
      {"sys/", true, "POSIX"},
      {"bits/", true, "library internals"},
      {"linux/", true, "Linux"},
      {"asm/", true, "Linux"},
      {"netinet/", true, "POSIX"},
      {"arpa/", true, "POSIX"},
      {"unistd.h", false, "POSIX"},
      {"fcntl.h", false, "POSIX"},
      {"dirent.h", false, "POSIX"},
      {"dlfcn.h", false, "POSIX"},
      {"pthread.h", false, "POSIX threads (std::thread is allowed)"},
      {"semaphore.h", false, "POSIX"},
      {"sched.h", false, "POSIX"},
      {"spawn.h", false, "POSIX"},
      {"poll.h", false, "POSIX"},
      {"termios.h", false, "POSIX"},
      {"syslog.h", false, "POSIX"},
      {"pwd.h", false, "POSIX"},
      {"grp.h", false, "POSIX"},
      {"glob.h", false, "POSIX"},
      {"fnmatch.h", false, "POSIX"},
      {"ftw.h", false, "POSIX"},
      {"libgen.h", false, "POSIX"},
      {"netdb.h", false, "POSIX"},
      {"iconv.h", false, "iconv (text converts through platform/Codepage.h)"},
      {"signal.h", false, "signals"},
      {"csignal", false, "signals"},
      {"fstream", false, "file streams (files go through platform/Files.h)"},
      {"filesystem", false, "the file system (files go through platform/Files.h)"},
      {"iostream", false, "console streams"},
      {"syncstream", false, "console streams"},
      {"windows.h", false, "Windows"},
      {"platform/core/", true, "a platform implementation (only the API headers in platform/)"},
      {"platform/gtk/", true, "a platform implementation (only the API headers in platform/)"},
      {"platform/headless/", true, "a platform implementation (only the API headers in platform/)"},
  };
  for (const Rule& rule : kRules) {
    // substr stops at the end of a shorter name, so a header shorter than the prefix simply
    // compares unequal. For sys/stat.h the first four characters are compared with "sys/". The
    // comparison is case-sensitive.
    if (rule.prefix ? name.substr(0, rule.name.size()) == rule.name : name == rule.name) return rule.why;
  }
  // The table lists what is refused, so a header without a rule is allowed; a new toolkit needs
  // its own entry.
  return nullptr;
}

// The header an #include line names, or empty.
std::string IncludedHeader(const std::string& line) {
  // The anchor at the line's start admits only blanks before the #, which keeps a commented-out
  // include from matching. Group 1 is the path between the quotes or angle brackets. The pattern
  // is static so that it is compiled once and not for every line scanned.
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::smatch m;
  return std::regex_search(line, m, kInclude) ? m[1].str() : std::string();
}

// The extension is compared exactly, so sources with another ending, such as .hpp, are not scanned
// until it is added here.
bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".inc";
}

// The files game translation units are made of: every source under src/
// outside src/platform/, and the API headers directly in src/platform/ except
// the forbidden-calls header (the wall itself, which names what it forbids).
std::vector<fs::path> GameFiles(const fs::path& src) {
  std::vector<fs::path> files;
  for (const auto& top : fs::directory_iterator(src)) {
    // Only the platform folder directly under src/ is left out. Walking each top folder separately
    // keeps the recursion from descending into it.
    if (!top.is_directory() || top.path().filename() == "platform") continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path())) {
      if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
    }
  }
  // Not recursive on purpose: the implementation folders below platform/ may include the toolkits
  // that the rules refuse to game code.
  for (const auto& e : fs::directory_iterator(src / "platform")) {
    if (e.is_regular_file() && IsSource(e.path()) && e.path().filename() != "ForbiddenCalls.h")
      files.push_back(e.path());
  }
  // Directory iteration has no specified order; sorting keeps the list of violations the same from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(GameIncludes, RulesTellToolkitAndPosixFromAllowedHeaders) {
  struct Case {
    const char* line;
    bool refused;
  };
  const Case cases[] = {
      {"#include <gtk/gtk.h>", true},
      {"#include \"gdk/gdkkeysyms.h\"", true},
      {"#include <glib.h>", true},
      {"#include <cairo.h>", true},
      {"#include <SDL2/SDL.h>", true},
      {"#include <X11/Xlib.h>", true},
      {"#include <ft2build.h>", true},
      {"#include <fontconfig/fontconfig.h>", true},
      {"  #  include <sys/stat.h>", true},
      {"#include <unistd.h>", true},
      {"#include <fcntl.h>", true},
      {"#include <pthread.h>", true},
      {"#include <iconv.h>", true},
      {"#include <dirent.h>", true},
      {"#include <dlfcn.h>", true},
      {"#include <signal.h>", true},
      {"#include <fstream>", true},
      {"#include <filesystem>", true},
      {"#include \"platform/core/FontCache.h\"", true},
      {"#include <cstdio>", false},
      {"#include <thread>", false},
      {"#include <mutex>", false},
      {"#include <string>", false},
      {"#include <vorbis/vorbisfile.h>", false},
      {"#include <jpeglib.h>", false},
      {"#include \"platform/Files.h\"", false},
      {"#include \"sound/SoundSystem.h\"", false},
      {"// #include <gtk/gtk.h> is not an include", false},
  };
  for (const Case& c : cases) {
    const std::string header = IncludedHeader(c.line);
    // Joins both helpers as the scan does: a line without an include gives an empty header and
    // counts as allowed, before any rule is asked.
    EXPECT_EQ(!header.empty() && RefusedHeader(header) != nullptr, c.refused) << c.line;
  }
}

TEST(GameIncludes, GameCodeIncludesNoToolkitOrPosixHeader) {
  // TVN_SOURCE_DIR must expand to the path of the folder that holds src/.
  const fs::path src = fs::path(TVN_SOURCE_DIR) / "src";
  const std::vector<fs::path> files = GameFiles(src);
  // The walk must have found the game: a wrong root would pass vacuously.
  ASSERT_TRUE(std::any_of(files.begin(), files.end(), [](const fs::path& p) { return p.filename() == "Game.h"; }));
  // Files.h stands for the second half of the walk, the API headers in platform/, which the check
  // for Game.h does not vouch for.
  ASSERT_TRUE(std::any_of(files.begin(), files.end(), [](const fs::path& p) { return p.filename() == "Files.h"; }));
  std::string violations;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    // A file that cannot be opened would yield no lines and so no violations, hence the fatal
    // check.
    ASSERT_TRUE(in) << file;
    std::string line;
    // Lines count from 1, as editors show them, and the count also advances over the lines skipped
    // by continue.
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string header = IncludedHeader(line);
      if (header.empty()) continue;
      if (const char* why = RefusedHeader(header)) {
        // Violations are collected instead of failing at the first, so one run shows them all. An
        // entry reads like "sound/A.cpp:12: <gtk/gtk.h> (GTK)", with the path relative to src/.
        violations +=
            fs::relative(file, src).string() + ":" + std::to_string(number) + ": <" + header + "> (" + why + ")\n";
      }
    }
  }
  // Comparing with an empty string makes a failure print the whole list.
  EXPECT_EQ(violations, "") << "game code includes headers that belong to the platform layer";
}

}  // namespace
