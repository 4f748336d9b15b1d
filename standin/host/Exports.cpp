#include "Exports.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "Files.h"
#include "Library.h"
#include "Quoting.h"
#include "Utf8.h"

namespace standin {

namespace {

struct Bytes {
  std::vector<uint8_t> mData;
  bool mOk = true;

  template <typename T>
  T At(std::size_t offset) {
    T value{};
    if (offset > mData.size() || mData.size() - offset < sizeof(T)) {
      mOk = false;
      return value;
    }
    std::memcpy(&value, mData.data() + offset, sizeof(T));  // both formats are little-endian here
    return value;
  }
  std::string Text(std::size_t offset) {
    if (offset >= mData.size()) {
      mOk = false;
      return {};
    }
    const auto *start = reinterpret_cast<const char *>(mData.data() + offset);
    return std::string(start, strnlen(start, mData.size() - offset));
  }
};

// The whole file as bytes, or nothing with the reason in error.
std::optional<Bytes> ReadBytes(const std::string &path, std::string &error) {
  std::string contents;
  if (!ReadWholeFile(path, contents, error)) {
    return std::nullopt;
  }
  return Bytes{{contents.begin(), contents.end()}};
}

// Whether the file begins as an ELF file does, or as a PE file's DOS stub.
bool LooksElf(const Bytes &file) {
  return file.mData.size() >= 4 && std::memcmp(file.mData.data(),
                                               "\x7f"
                                               "ELF",
                                               4) == 0;
}
bool LooksPe(const Bytes &file) {
  return file.mData.size() >= 2 && file.mData[0] == 'M' && file.mData[1] == 'Z';
}

// ELF: the defined global and weak symbols of .dynsym with default or
// protected visibility.
std::optional<std::vector<std::string>> ElfExports(Bytes &file, std::string &error) {
  const bool wide = file.At<uint8_t>(4) == 2;
  const std::size_t sectionsAt = wide ? file.At<uint64_t>(0x28) : file.At<uint32_t>(0x20);
  const std::size_t sectionSize = file.At<uint16_t>(wide ? 0x3A : 0x2E);
  const std::size_t sectionCount = file.At<uint16_t>(wide ? 0x3C : 0x30);
  auto field = [&](std::size_t section, std::size_t at4, std::size_t at8) -> std::size_t {
    const std::size_t base = sectionsAt + section * sectionSize;
    return wide ? file.At<uint64_t>(base + at8) : file.At<uint32_t>(base + at4);
  };
  std::vector<std::string> names;
  for (std::size_t s = 0; s < sectionCount && file.mOk; ++s) {
    const uint32_t type = file.At<uint32_t>(sectionsAt + s * sectionSize + 4);
    if (type != 11) {  // SHT_DYNSYM
      continue;
    }
    const std::size_t offset = field(s, 0x10, 0x18);
    const std::size_t size = field(s, 0x14, 0x20);
    const std::size_t link = file.At<uint32_t>(sectionsAt + s * sectionSize + (wide ? 0x28 : 0x18));
    const std::size_t entry = field(s, 0x24, 0x38);
    const std::size_t strings = field(link, 0x10, 0x18);
    for (std::size_t at = offset + entry; entry != 0 && at + entry <= offset + size; at += entry) {
      const uint32_t name = file.At<uint32_t>(at);
      const uint8_t info = file.At<uint8_t>(at + (wide ? 4 : 12));
      const uint8_t other = file.At<uint8_t>(at + (wide ? 5 : 13));
      const uint16_t index = file.At<uint16_t>(at + (wide ? 6 : 14));
      const int bind = info >> 4;
      const int visibility = other & 3;
      if (index != 0 && (bind == 1 || bind == 2) && (visibility == 0 || visibility == 3)) {
        names.push_back(file.Text(strings + name));
      }
    }
  }
  if (!file.mOk) {
    error = "the ELF file is damaged";
    return std::nullopt;
  }
  return names;
}

// ELF: the version note, owner "Tarvock" and type 1, in any note section:
// the version and the commit, each ending in a NUL.
std::optional<VersionNote> ElfVersionNote(Bytes &file) {
  const bool wide = file.At<uint8_t>(4) == 2;
  const std::size_t sectionsAt = wide ? file.At<uint64_t>(0x28) : file.At<uint32_t>(0x20);
  const std::size_t sectionSize = file.At<uint16_t>(wide ? 0x3A : 0x2E);
  const std::size_t sectionCount = file.At<uint16_t>(wide ? 0x3C : 0x30);
  for (std::size_t s = 0; s < sectionCount && file.mOk; ++s) {
    const std::size_t header = sectionsAt + s * sectionSize;
    if (file.At<uint32_t>(header + 4) != 7) {  // SHT_NOTE
      continue;
    }
    const std::size_t offset =
        wide ? file.At<uint64_t>(header + 0x18) : file.At<uint32_t>(header + 0x10);
    const std::size_t size =
        wide ? file.At<uint64_t>(header + 0x20) : file.At<uint32_t>(header + 0x14);
    auto padded = [](std::size_t n) { return (n + 3) / 4 * 4; };
    for (std::size_t at = offset; file.mOk && size >= 12 && at <= offset + size - 12;) {
      const std::size_t nameSize = file.At<uint32_t>(at);
      const std::size_t descriptionSize = file.At<uint32_t>(at + 4);
      const uint32_t type = file.At<uint32_t>(at + 8);
      const std::size_t name = at + 12;
      const std::size_t description = name + padded(nameSize);
      if (nameSize > size || descriptionSize > size ||
          description + padded(descriptionSize) > offset + size) {
        break;  // a damaged note: nothing further in this section is trusted
      }
      if (type == 1 && nameSize == sizeof "Tarvock" && file.Text(name) == "Tarvock") {
        const std::string version = file.Text(description);
        if (version.size() >= descriptionSize) {
          break;
        }
        const std::size_t commit = description + version.size() + 1;
        std::string commitText = file.Text(commit);
        commitText.resize(std::min(commitText.size(), description + descriptionSize - commit));
        if (!file.mOk) {
          break;
        }
        return VersionNote{version, commitText};
      }
      at = description + padded(descriptionSize);
    }
  }
  return std::nullopt;
}

// PE: the offset in the file of an address relative to the image (an RVA),
// through the section that holds it; a damaged file where none does.
struct PeLayout {
  std::size_t mOptional = 0;  // the optional header
  bool mWide = false;         // PE32+, whose data directories lie 16 bytes further
  std::size_t mSections = 0;
  std::size_t mSectionCount = 0;

  std::size_t Directory(Bytes &file, int index) const {
    return file.At<uint32_t>(mOptional + (mWide ? 112 : 96) + 8 * static_cast<std::size_t>(index));
  }
  std::size_t FileOffset(Bytes &file, std::size_t rva) const {
    for (std::size_t s = 0; s < mSectionCount; ++s) {
      const std::size_t header = mSections + s * 40;
      const std::size_t virtualAddress = file.At<uint32_t>(header + 12);
      const std::size_t rawSize = file.At<uint32_t>(header + 16);
      const std::size_t rawAt = file.At<uint32_t>(header + 20);
      if (rva >= virtualAddress && rva < virtualAddress + rawSize) {
        return rva - virtualAddress + rawAt;
      }
    }
    file.mOk = false;
    return 0;
  }
};

std::optional<PeLayout> ReadPeLayout(Bytes &file) {
  const std::size_t pe = file.At<uint32_t>(0x3C);
  if (file.At<uint32_t>(pe) != 0x00004550) {
    return std::nullopt;
  }
  PeLayout layout;
  layout.mSectionCount = file.At<uint16_t>(pe + 6);
  layout.mOptional = pe + 24;
  layout.mWide = file.At<uint16_t>(layout.mOptional) == 0x20B;
  layout.mSections = layout.mOptional + file.At<uint16_t>(pe + 20);
  return layout;
}

// PE: the names of the export directory, and an unnamed entry for each
// function exported by ordinal only.
std::optional<std::vector<std::string>> PeExports(Bytes &file, std::string &error) {
  const std::optional<PeLayout> layout = ReadPeLayout(file);
  if (!layout) {
    error = "not a PE file";
    return std::nullopt;
  }
  const std::size_t exportRva = layout->Directory(file, 0);
  std::vector<std::string> names;
  if (exportRva != 0) {
    const std::size_t directory = layout->FileOffset(file, exportRva);
    const std::size_t functions = file.At<uint32_t>(directory + 20);
    const std::size_t named = file.At<uint32_t>(directory + 24);
    const std::size_t nameTable = layout->FileOffset(file, file.At<uint32_t>(directory + 32));
    for (std::size_t i = 0; i < named && file.mOk; ++i) {
      names.push_back(file.Text(layout->FileOffset(file, file.At<uint32_t>(nameTable + 4 * i))));
    }
    for (std::size_t i = named; i < functions; ++i) {
      names.emplace_back("(by ordinal)");
    }
  }
  if (!file.mOk) {
    error = "the PE file is damaged";
    return std::nullopt;
  }
  return names;
}

// PE: the DLLs the import directory names, which the loader must find for
// the file to load (delay-loaded ones are not among them); empty for a file
// that is damaged.
std::vector<std::string> PeImports(Bytes &file) {
  const std::optional<PeLayout> layout = ReadPeLayout(file);
  if (!layout) {
    return {};
  }
  const std::size_t importRva = layout->Directory(file, 1);
  std::vector<std::string> names;
  // A descriptor of 20 bytes per DLL, its name at byte 12; one of zeros ends them.
  for (std::size_t at = importRva != 0 ? layout->FileOffset(file, importRva) : 0;
       importRva != 0 && file.mOk; at += 20) {
    const std::size_t name = file.At<uint32_t>(at + 12);
    if (name == 0) {
      break;
    }
    names.push_back(file.Text(layout->FileOffset(file, name)));
  }
  return file.mOk ? names : std::vector<std::string>{};
}

}  // namespace

std::optional<std::vector<std::string>> ExportedSymbols(const std::string &path,
                                                        std::string &error) {
  std::optional<Bytes> file = ReadBytes(path, error);
  if (!file) {
    return std::nullopt;
  }
  if (LooksElf(*file)) {
    return ElfExports(*file, error);
  }
  if (LooksPe(*file)) {
    return PeExports(*file, error);
  }
  error = AsWritten(path) + " is neither an ELF nor a PE file";
  return std::nullopt;
}

std::string MissingImport(const std::string &path) {
  std::string error;
  std::optional<Bytes> file = ReadBytes(path, error);
  if (!file || !LooksPe(*file)) {
    return {};
  }
  const std::size_t separator = path.find_last_of("/\\");
  const std::string folder = separator == std::string::npos ? "." : path.substr(0, separator);
  for (const std::string &name : PeImports(*file)) {
    if (!LibraryIsFound(name, folder)) {
      return name;
    }
  }
  return {};
}

std::optional<VersionNote> ReadVersionNote(const std::string &path) {
  std::string error;
  std::optional<Bytes> file = ReadBytes(path, error);
  if (!file || !LooksElf(*file)) {
    return std::nullopt;
  }
  return ElfVersionNote(*file);
}

namespace {

// The common machines, by their codes in ELF (e_machine, with the file's
// class for the width where one code serves both) and in PE (the file
// header's Machine), and the names each system gives them.
struct Machine {
  uint16_t mElf;
  uint16_t mPe;
  const char *mElfName;
  const char *mPeName;
  int mBits;
};
constexpr Machine kMachines[] = {
    {62, 0x8664, "x86-64", "x86-64", 64},  {3, 0x14C, "x86", "x86", 32},
    {183, 0xAA64, "AArch64", "ARM64", 64}, {40, 0x1C4, "ARM", "ARM", 32},
    {243, 0x5064, "RISC-V", "RISC-V", 64}, {243, 0x5032, "RISC-V", "RISC-V", 32}};

// The machine of a module file: its code, and for ELF its class (1: 32-bit,
// 2: 64-bit), which tells RISC-V's widths apart.
const Machine *FindMachine(uint16_t code, bool pe, uint8_t elfClass) {
  for (const Machine &machine : kMachines) {
    const bool widthFits = pe || (elfClass == 1 ? 32 : 64) == machine.mBits;
    if ((pe ? machine.mPe : machine.mElf) == code && widthFits) {
      return &machine;
    }
  }
  return nullptr;
}

std::string MachineText(const Machine *machine, uint16_t code, bool pe) {
  if (machine != nullptr) {
    return "a " + std::to_string(machine->mBits) + "-bit module (" +
           (pe ? machine->mPeName : machine->mElfName) + ")";
  }
  return "a module for another machine (" + std::string(pe ? "PE" : "ELF") + " machine " +
         std::to_string(code) + ")";
}

// The machine this program is built for, as the compiler names it; none
// for one the table does not hold, whose modules the loader alone judges.
const Machine *OwnMachine() {
#if defined(__x86_64__) || defined(_M_X64)
  return &kMachines[0];
#elif defined(__i386__) || defined(_M_IX86)
  return &kMachines[1];
#elif defined(__aarch64__) || defined(_M_ARM64)
  return &kMachines[2];
#elif defined(__arm__) || defined(_M_ARM)
  return &kMachines[3];
#elif defined(__riscv) && __riscv_xlen == 64
  return &kMachines[4];
#elif defined(__riscv) && __riscv_xlen == 32
  return &kMachines[5];
#else
  return nullptr;
#endif
}

}  // namespace

std::string ModuleFileFault(const std::string &path) {
  std::error_code ignored;
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) {
    trimmed.pop_back();
  }
  const std::filesystem::path named = PathFromUtf8(trimmed);
  if (std::filesystem::is_directory(named, ignored)) {
    return std::strerror(EISDIR);
  }
  std::string error;
  std::optional<Bytes> read = ReadBytes(path, error);
  if (!read) {
    return {};
  }
  Bytes &file = *read;
  if (file.mData.empty()) {
    return "the file is empty, not a module";
  }
  const bool elf = LooksElf(file);
  const bool pe = !elf && LooksPe(file) && file.At<uint32_t>(file.At<uint32_t>(0x3C)) == 0x00004550;
  if (!elf && !pe) {
    return "the file is not a module: neither an ELF shared object nor a Windows DLL";
  }
  if (elf != !kLibrariesArePe) {
    return elf ? "the file is an ELF shared object (a Linux module), not a Windows DLL"
               : "the file is a Windows DLL, not an ELF shared object";
  }
  const uint16_t code =
      elf ? file.At<uint16_t>(18) : file.At<uint16_t>(file.At<uint32_t>(0x3C) + 4);
  const uint8_t elfClass = elf ? file.At<uint8_t>(4) : 0;
  if (!file.mOk) {
    return "the file is damaged: its header is cut short";
  }
  const Machine *own = OwnMachine();
  const Machine *machine = FindMachine(code, pe, elfClass);
  if (own == nullptr || machine == own) {
    return {};
  }
  const std::string bits = std::to_string(own->mBits);
  return "the file is " + MachineText(machine, code, pe) + ", but this program is " + bits +
         "-bit (" + (pe ? own->mPeName : own->mElfName) + ") and loads " + bits + "-bit modules";
}

}  // namespace standin
