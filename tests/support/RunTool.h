// Runs the built tvn toolbox in a folder and captures what it printed.
#pragma once
#include <string>

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `tvn ARGS` (ARGS as a shell fragment) with DIR as its working folder.
ToolResult RunTvn(const std::string& dir, const std::string& args);
// The last line of the standard output that starts with `prefix`, or "".
std::string OutputLine(const ToolResult& result, const std::string& prefix);
