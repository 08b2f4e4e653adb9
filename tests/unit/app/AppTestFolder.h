// A fresh game folder per test, set as the game root.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Types.h"

class AppTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tvn-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    plat::SetGameRoot(root_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
  void WriteBytes(const std::string& relative, const std::vector<u8>& bytes) const {
    std::filesystem::remove(Path(relative));
    std::ofstream out(Path(relative), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<u8> ReadBytes(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string root_;
};
