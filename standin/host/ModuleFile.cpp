#include "ModuleFile.h"

#include <filesystem>
#include <fstream>

namespace standin {

std::optional<FileFingerprint> FingerprintOf(const std::string &path) {
  // From UTF-8, so that Windows opens it by its wide name.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  FileFingerprint fingerprint{0, kOffsetBasis};
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      fingerprint.mHash = (fingerprint.mHash ^ static_cast<unsigned char>(buffer[i])) * kPrime;
    }
    fingerprint.mSize += got;
  }
  if (in.bad()) {
    return std::nullopt;
  }
  return fingerprint;
}

}  // namespace standin
