// Opening files named in UTF-8: a name with letters outside ASCII opens on
// every platform, and a file that does not open is reported with the
// system's reason, for the bins file reader and the export reader alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Exports.h"
#include "Files.h"
#include "Quoting.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path &path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// A fresh folder named with Japanese and accented letters, removed at the end.
// Its name ends in the test's name and a random number, so that tests run
// at once (by ctest -j, or by two builds on one machine) never share one.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string unique =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
        std::to_string(std::random_device{}());
    mFolder = fs::temp_directory_path() /
              fs::path(u8"files-test ショー café " + std::u8string(u8"\u00e9t\u00e9") + u8" " +
                       std::u8string(unique.begin(), unique.end()));
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
  }
  void TearDown() override { fs::remove_all(mFolder); }
  fs::path mFolder;
};

TEST_F(FilesTest, ANameOutsideAsciiOpens) {
  const fs::path file = mFolder / fs::path(u8"tärvock.bins");
  {
    std::ofstream out(file, std::ios::binary);
    out << "[video]\n10:Thunder\n";
  }
  std::string why;
  std::FILE *opened = standin::OpenFile(Utf8(file), why);
  ASSERT_NE(opened, nullptr) << why;
  std::fclose(opened);
  std::string contents;
  std::string error;
  ASSERT_TRUE(standin::ReadWholeFile(Utf8(file), contents, error)) << error;
  EXPECT_EQ(contents, "[video]\n10:Thunder\n");
}

TEST_F(FilesTest, AFileThatDoesNotOpenSaysWhy) {
  const std::string missing = Utf8(mFolder / fs::path(u8"nö-such.so"));
  std::string why;
  EXPECT_EQ(standin::OpenFile(missing, why), nullptr);
  EXPECT_EQ(why, "No such file or directory");

  std::string error;
  EXPECT_FALSE(standin::ExportedSymbols(missing, error).has_value());
  // A message shows the path escaped, as every text that is not the program's own.
  EXPECT_EQ(error, "cannot read " + standin::EscapedText(missing) + ": No such file or directory");
  EXPECT_FALSE(standin::ExportedSymbols(Utf8(mFolder), error).has_value());
  EXPECT_EQ(error, "cannot read " + standin::EscapedText(Utf8(mFolder)) + ": Is a directory");
}

TEST_F(FilesTest, TheExportReaderReadsAModuleNamedOutsideAscii) {
  const fs::path copy = mFolder / fs::path(u8"tärvock.module");
  fs::copy_file(fs::path(TARVOCK_MODULE_FILE), copy);
  std::string error;
  const auto names = standin::ExportedSymbols(Utf8(copy), error);
  ASSERT_TRUE(names.has_value()) << error;
  EXPECT_EQ(*names, std::vector<std::string>{"GetActorInfo"});
}

}  // namespace
