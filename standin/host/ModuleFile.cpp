/*
 * Reads a file through in 64 KiB pieces, folding each byte into a running hash and adding up the
 * size, and gives no value when the open or a read fails.
 */
#include "ModuleFile.h"

#include <cstdio>
#include <memory>

#include "OpenFile.h"

namespace standin {

std::optional<FileFingerprint> FingerprintOf(const std::string &path) {
  std::string why;
  const std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(OpenFile(path, why), std::fclose);
  if (!in) {
    return std::nullopt;
  }
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  FileFingerprint fingerprint{0, kOffsetBasis};
  unsigned char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      fingerprint.mHash = (fingerprint.mHash ^ buffer[i]) * kPrime;
    }
    fingerprint.mSize += got;
  }
  // fread returns 0 at a read error as well as at the end, so without this check the hash of a
  // partly read file would pass for the whole file's.
  if (std::ferror(in.get()) != 0) {
    return std::nullopt;
  }
  return fingerprint;
}

}  // namespace standin
