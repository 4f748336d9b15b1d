// Opening files named in UTF-8: a name with letters outside ASCII opens on
// every platform, and a file that does not open is reported with the
// system's reason, for the bins file reader and the export reader alike.
// A module file's fingerprint holds every byte of it, and a module whose
// load-time code changes its own file is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Exports.h"
#include "Files.h"
#include "ModuleFile.h"
#include "Quoting.h"
#include "Session.h"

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
  // A message shows the path with its letters, as it is written.
  EXPECT_EQ(error, "cannot read " + missing + ": No such file or directory");
  EXPECT_FALSE(standin::ExportedSymbols(Utf8(mFolder), error).has_value());
  EXPECT_EQ(error, "cannot read " + Utf8(mFolder) + ": Is a directory");
}

TEST_F(FilesTest, TheExportReaderReadsAModuleNamedOutsideAscii) {
  const fs::path copy = mFolder / fs::path(u8"tärvock.module");
  fs::copy_file(fs::path(TARVOCK_MODULE_FILE), copy);
  std::string error;
  const auto names = standin::ExportedSymbols(Utf8(copy), error);
  ASSERT_TRUE(names.has_value()) << error;
  EXPECT_EQ(*names, std::vector<std::string>{"GetActorInfo"});
}

// A module file larger than one read: a byte changed anywhere in it, or one
// byte more, is another file; the same bytes written again are the same.
TEST_F(FilesTest, AFingerprintHoldsEveryByteOfALargeFile) {
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 7 % 251);
  }
  const fs::path file = mFolder / fs::path(u8"tärvock.so");
  const auto fingerprint = [&file](const std::string &contents) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << contents;
    }
    return standin::FingerprintOf(Utf8(file));
  };
  const auto original = fingerprint(bytes);
  ASSERT_TRUE(original.has_value());
  EXPECT_EQ(original->mSize, bytes.size());
  EXPECT_EQ(fingerprint(bytes), original);
  for (const std::size_t at : {std::size_t{0}, std::size_t{65535}, std::size_t{65536},
                               std::size_t{131072}, bytes.size() - 1}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    const auto after = fingerprint(changed);
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(*after, *original) << "byte " << at << " changed";
    EXPECT_EQ(after->mSize, bytes.size());
  }
  const auto longer = fingerprint(bytes + "!");
  ASSERT_TRUE(longer.has_value());
  EXPECT_EQ(longer->mSize, bytes.size() + 1);
}

#if defined(TARVOCK_CHANGING_MODULE_FILE)
// A module whose load-time code appends to its own file: what the loader
// read is not what the file holds, so no other process could load the same.
TEST_F(FilesTest, AModuleThatChangesItsOwnFileAsItLoadsIsRefused) {
  const fs::path copy = mFolder / fs::path(u8"changes-at-load.so");
  fs::copy_file(fs::path(TARVOCK_CHANGING_MODULE_FILE), copy);
  ASSERT_EQ(setenv("CHANGE_AT_LOAD", Utf8(copy).c_str(), 1), 0);
  std::string error;
  const auto session = standin::Session::Open(Utf8(copy), error);
  unsetenv("CHANGE_AT_LOAD");
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(error, "the module " + Utf8(copy) + " changed while it was loaded");
  // Left alone, the same module loads.
  const fs::path alone = mFolder / fs::path(u8"left-alone.so");
  fs::copy_file(fs::path(TARVOCK_CHANGING_MODULE_FILE), alone);
  EXPECT_NE(standin::Session::Open(Utf8(alone), error), nullptr) << error;
}
#endif

}  // namespace
