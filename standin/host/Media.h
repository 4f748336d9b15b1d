// Media types as the stand-in host holds them: the words the actor gives its
// media type values, the host's media type codes, and a show's bins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TarvockHost.h"

namespace standin {

// Media type values run from 1 to 5: video, audio, MIDI, picture, 3D.
inline constexpr int kMediaValueCount = 5;

// Media words by media type value 1 to 5, as the actor labels them.
using MediaWords = std::map<int, std::string>;
// The words, then the numbers, as an error message lists what it knows:
// "video, audio, midi, picture, 3D, or 1 to 5".
std::string KnownMediaWords(const MediaWords &words);

// The host's media type code for a media type value 1 to 5: 3D (5) is code 6.
uint16_t HostMediaCode(int mediaValue);

struct Bins {
  // Bin names by media type value, in the host's order; sections of the
  // same media type add to it.
  std::map<int, std::vector<std::string>> mByMedia;
  // The line of its file each bin was read from, in the same order; empty
  // for bins that come from no file.
  std::map<int, std::vector<int>> mLines;
  std::size_t Count() const;
};

}  // namespace standin
