// The demo game in the real window on a private Xvfb: what the process holds
// in memory once the story shows. Nothing here draws with OpenGL, so no GL
// driver may be mapped; the resident size is printed for the record (it is not
// a figure to assert: it depends on the machine and the build).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "XSession.h"

namespace fs = std::filesystem;

namespace {

std::string DemoDir() { return TVN_DEMO_DIR; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The value of a "Name:   N kB" line of /proc/<pid>/status, in kB; -1 when absent.
long StatusKb(const std::string& status, const std::string& name) {
  std::istringstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// The mapped files whose name holds one of the given parts.
std::set<std::string> MappedFiles(const std::string& maps, const std::vector<std::string>& parts) {
  std::set<std::string> found;
  std::istringstream in(maps);
  std::string line;
  while (std::getline(in, line)) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    const std::string name = fs::path(file).filename().string();
    for (const std::string& part : parts)
      if (name.find(part) != std::string::npos) found.insert(file);
  }
  return found;
}

TEST(DemoWindow, TheStoryShowsWithoutTheOpenGlStackMapped) {
  TVN_NEED_XVFB();
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  XSession x;
  ASSERT_EQ(x.Start(1920, 1080), 1) << "Xvfb did not start";
  const TempDir folder("tvn-demo-window");
  // The game writes its settings and read marks into its folder: play a copy.
  const std::string game = folder / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  const std::string log = folder / "game.log";

  ChildProcess process;
  ASSERT_EQ(process.Start(TOVARINE_EXE, game, x.Display(), log), 1);
  const unsigned long window = x.WaitForWindow("Tovarine", 60000);
  ASSERT_NE(window, 0u) << ReadText(log);
  // The story has started once the drawing area shows more than black.
  bool drawn = false;
  for (int waited = 0; !drawn && waited < 60000; waited += 100) {
    int width = 0, height = 0;
    std::vector<u32> pixels;
    if (x.Capture(window, &width, &height, &pixels) && height > 600) {
      std::set<u32> colours(pixels.end() - 800 * 600, pixels.end());
      drawn = colours.size() > 16;
    }
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(drawn) << "the demo showed nothing; " << ReadText(log);

  const std::string proc = "/proc/" + std::to_string(process.Pid());
  const std::string status = ReadText(proc + "/status");
  const std::set<std::string> gl =
      MappedFiles(ReadText(proc + "/maps"), {"libLLVM", "_dri.so", "libGLX_mesa", "libgallium"});
  std::printf("demo in the real window: %ld MB resident (%ld MB at most)\n", StatusKb(status, "VmRSS") / 1024,
              StatusKb(status, "VmHWM") / 1024);
  std::string mapped;
  for (const std::string& file : gl) mapped += " " + file;
  EXPECT_TRUE(gl.empty()) << "the OpenGL stack is mapped:" << mapped;

  process.Signal(SIGTERM);
  EXPECT_EQ(process.Wait(60000), 0) << ReadText(log);
}

}  // namespace
