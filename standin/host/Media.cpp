#include "Media.h"

namespace standin {

uint16_t HostMediaCode(int mediaValue) {
  return static_cast<uint16_t>(mediaValue == 5 ? 6 : mediaValue);
}

std::size_t Bins::Count() const {
  std::size_t count = 0;
  for (const auto &[media, names] : mByMedia) {
    count += names.size();
  }
  return count;
}

}  // namespace standin
