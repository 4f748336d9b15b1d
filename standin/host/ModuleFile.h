// A module file's fingerprint: its size and a hash of its bytes, so that a
// process can tell whether the file it has loaded holds what the file
// another process loaded held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

struct FileFingerprint {
  uint64_t mSize = 0;
  uint64_t mHash = 0;  // 64-bit FNV-1a over every byte
  bool operator==(const FileFingerprint &) const = default;
};

// The fingerprint of the file at path (UTF-8), or null when it cannot be read.
std::optional<FileFingerprint> FingerprintOf(const std::string &path);

}  // namespace standin
