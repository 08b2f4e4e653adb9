/*
 * Runs the tool through the shell, with its output sent to two hidden files in the folder that are
 * read back and then deleted. Input comes from /dev/null, so the tool cannot wait for typing.
 */
#include "RunTool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef TVN_EXE
#define TVN_EXE "tvn"
#endif

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

ToolResult RunTvn(const std::string& dir, const std::string& args) {
  const std::string out = dir + "/.tvn-out", err = dir + "/.tvn-err";
  const std::string command =
      "cd '" + dir + "' && '" TVN_EXE "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
  ToolResult r;
  const int raw = std::system(command.c_str());
  // A shell that did not exit normally gives -1.
  r.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

std::string OutputLine(const ToolResult& result, const std::string& prefix) {
  const std::string& out = result.out;
  // Searching for the newline too keeps the prefix from matching in mid-line; the very first line
  // has none before it and is tried separately.
  size_t at = out.rfind("\n" + prefix);
  if (at != std::string::npos) ++at;
  else if (out.rfind(prefix, 0) == 0) at = 0;
  else return "";
  return out.substr(at, out.find('\n', at) - at);
}
