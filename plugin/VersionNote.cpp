// The module's version and commit, in an ELF note section of its own:
// readable from the file alone (readelf -n, standin describe) without
// loading the module, and without a second exported symbol. Stripping keeps
// it, as it keeps every section the loader maps.
#include <cstdint>

#include "tarvock_commit.h"

namespace {

// Owner "Tarvock", type 1: the version and the commit, each ending in a NUL.
constexpr char kDescription[] = TARVOCK_VERSION "\0" TARVOCK_COMMIT;

struct Note {
  uint32_t mNameSize;
  uint32_t mDescriptionSize;
  uint32_t mType;
  char mName[8];
  char mDescription[(sizeof kDescription + 3) / 4 * 4];  // padded to 4 bytes
};

constexpr Note MakeNote() {
  Note note{sizeof "Tarvock", sizeof kDescription, 1, "Tarvock", {}};
  for (std::size_t at = 0; at < sizeof kDescription; ++at) {
    note.mDescription[at] = kDescription[at];
  }
  return note;
}

[[gnu::used,
  gnu::section(".note.tarvock.version")]] alignas(4) const Note kVersionNote = MakeNote();

}  // namespace
