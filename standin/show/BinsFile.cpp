#include "BinsFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "Files.h"
#include "LineReader.h"
#include "Quoting.h"
#include "Utf8Text.h"

namespace standin {

namespace {

bool IsSpecialEdge(char c) {
  return c == ' ' || c == '#' || c == '[' || c == '"';
}

bool HoldsTabOrLineEnd(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
}

// Eight bytes at a time, as every name of a show is tried: a word with no
// byte under 0x0E holds no tab, CR or LF; one that has such a byte is
// looked at byte by byte.
bool HoldsTabOrLineEndFast(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101U;
  constexpr uint64_t kHighBits = 0x8080808080808080U;
  const auto someByteUnder0E = [&](std::size_t at) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return ((word - kOnes * 0x0E) & ~word & kHighBits) != 0;
  };
  if (text.size() < sizeof(uint64_t)) {
    return HoldsTabOrLineEnd(text);
  }
  const std::size_t last = text.size() - sizeof(uint64_t);  // the last word, overlapping
  for (std::size_t at = 0; at < last; at += sizeof(uint64_t)) {
    if (someByteUnder0E(at)) {
      return HoldsTabOrLineEnd(text);
    }
  }
  return someByteUnder0E(last) && HoldsTabOrLineEnd(text);
}

bool NeedsQuotes(std::string_view name) {
  return name.empty() || IsSpecialEdge(name.front()) || IsSpecialEdge(name.back()) ||
         HoldsTabOrLineEndFast(name);
}

std::string Lower(std::string text) {
  for (char &c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// The escapes of a quoted name: the byte and the letter after the backslash.
struct Escape {
  char mByte;
  char mLetter;
};
constexpr Escape kEscapes[] = {{'\t', 't'}, {'\r', 'r'}, {'\n', 'n'}, {'\\', '\\'}, {'"', '"'}};

// The escape whose field (byte or letter) is c, or null.
const Escape *FindEscape(char c, char Escape::*field) {
  for (const Escape &escape : kEscapes) {
    if (escape.*field == c) {
      return &escape;
    }
  }
  return nullptr;
}

// Reads one quoted name; the line begins with a double quote.
bool Unquote(std::string_view line, std::string &name, std::string &why) {
  name.clear();
  std::size_t i = 1;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      break;
    }
    if (c != '\\') {
      name += c;
      continue;
    }
    if (++i == line.size()) {
      why = "a backslash ends the line";
      return false;
    }
    const Escape *escape = FindEscape(line[i], &Escape::mLetter);
    if (escape == nullptr) {
      why = "bad escape \\" + EscapedText(std::string(1, line[i])) +
            " (known: \\t \\r \\n \\\\ \\\")";
      return false;
    }
    name += escape->mByte;
  }
  if (i == line.size()) {
    why = "the closing double quote is missing";
    return false;
  }
  if (i + 1 != line.size()) {
    why = "text after the closing double quote";
    return false;
  }
  return true;
}

// An editor may begin a UTF-8 file with a byte order mark: it is no part of
// the first line. A UTF-16 file is named as such rather than read as bytes.
bool SkipByteOrderMark(std::string_view &line, std::string &why) {
  if (line.substr(0, 3) == "\xEF\xBB\xBF") {
    line.remove_prefix(3);
  } else if (line.substr(0, 2) == "\xFF\xFE" || line.substr(0, 2) == "\xFE\xFF") {
    why = "the file begins with a UTF-16 byte order mark: save it as UTF-8";
    return false;
  }
  return true;
}

// Empty or blanks and tabs alone; most lines begin with neither, and are
// told by their first byte.
inline bool IsBlank(std::string_view line) {
  return line.empty() || ((line.front() == ' ' || line.front() == '\t') &&
                          line.find_first_not_of(" \t") == std::string_view::npos);
}

// What the reader noticed in a file that is still read: the line of the
// first name that is not UTF-8 (0 for none), and whether the file's last
// byte was the old end-of-file mark, left out.
struct Noticed {
  int mFirstNotUtf8 = 0;
  bool mEndedWithMark = false;
};

// Reads the lines of a name-per-line file: a callback per content line,
// with the line's number in *current while it runs; *noticed (where given)
// gets what is worth a note.
template <typename OnLine>
bool ForEachLine(std::istream &in, const std::string &fileName, std::string &error, OnLine onLine,
                 int *current = nullptr, Noticed *noticed = nullptr) {
  LineReader reader(in);
  std::string_view line;
  while (reader.Next(line)) {
    const int number = reader.Number();
    if (current != nullptr) {
      *current = number;
    }
    if (number == 1 && reader.FirstLineHasCrAlone()) {
      error = fileName;
      error += ":1: the lines end with CR alone: save the file with LF or CRLF line ends";
      return false;
    }
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);  // a CRLF file: the line ending is not part of the name
    }
    if (std::string why; number == 1 && !SkipByteOrderMark(line, why)) {
      error = fileName;
      error += ":1: " + why;
      return false;
    }
    if (IsBlank(line) || line.front() == '#') {
      continue;
    }
    std::string why;
    // The host ends a name at its first NUL: a name holding one would not be
    // the name the file shows. The reader ends a line at its NUL.
    if (line.back() == '\0') {
      why = "a NUL byte at byte " + std::to_string(line.size()) + " of the line";
    }
    // A line the reader saw no byte of 0x80 or more in is ASCII: most are.
    if (reader.LineHasHighByte() && noticed != nullptr && noticed->mFirstNotUtf8 == 0 &&
        !IsUtf8(line)) {
      noticed->mFirstNotUtf8 = number;
    }
    if (!why.empty() || !onLine(line, why)) {
      // Appended piece by piece: ":" + std::string draws a false -Wrestrict
      // from GCC 12 at -O3.
      error = fileName;
      error += ':';
      error += std::to_string(number);
      error += ": ";
      error += why;
      return false;
    }
  }
  if (noticed != nullptr) {
    noticed->mEndedWithMark = reader.EndedWithMark();
  }
  return true;
}

// Reads the name a line writes into name: the line itself where it stands
// as it is, else its unquoted text, kept in unquoted.
bool ReadName(std::string_view line, std::string &unquoted, std::string_view &name,
              std::string &why) {
  if (line.front() == '"') {
    if (!Unquote(line, unquoted, why)) {
      return false;
    }
    name = unquoted;
  } else {
    if (NeedsQuotes(line)) {
      why =
          "a name that begins or ends with a blank, #, [ or \", or holds a tab or CR, "
          "must be written in double quotes";
      return false;
    }
    name = line;
  }
  if (name.size() > kBinNameMaxLength) {
    why = "the name is " + std::to_string(name.size()) + " bytes; the host takes at most " +
          std::to_string(kBinNameMaxLength);
    return false;
  }
  return true;
}

// A name as ReadName reads it back: as it stands where it can, else quoted
// with escapes.
void WriteName(std::ostream &out, const std::string &name) {
  if (!NeedsQuotes(name)) {
    out << name << '\n';
    return;
  }
  out << '"';
  for (const char c : name) {
    if (const Escape *escape = FindEscape(c, &Escape::mByte)) {
      out << '\\' << escape->mLetter;
    } else {
      out << c;
    }
  }
  out << "\"\n";
}

// What the reader says, for standard error, of a file it read: once of
// text that is not UTF-8 (a show saved in a code page would never match a
// name typed as UTF-8, and nothing else would say why), once of the old
// end-of-file mark.
void Note(const std::string &fileName, const Noticed &noticed, std::vector<std::string> *notes) {
  if (notes == nullptr) {
    return;
  }
  if (noticed.mFirstNotUtf8 != 0) {
    notes->push_back(fileName + ':' + std::to_string(noticed.mFirstNotUtf8) +
                     ": not UTF-8 (saved in a code page such as Windows-1252?): names are "
                     "compared byte for byte, and a name typed on this command line is UTF-8");
  }
  if (noticed.mEndedWithMark) {
    notes->push_back(fileName +
                     ": its last byte, 0x1A (Ctrl-Z), is an old end-of-file mark: left out");
  }
}

// Reads the file with the parser given, read once and only as far as the
// parser goes; a read that fails is the error, whatever the parser made of
// what came before it.
template <typename Parse>
auto ParseFile(const std::string &path, std::string &error, const Parse &parse)
    -> decltype(parse(std::declval<std::istream &>())) {
  InputFile file;
  if (!file.Open(path, error)) {
    return std::nullopt;
  }
  auto parsed = parse(file.Stream());
  if (std::string why; !file.ReadWell(why)) {
    error = why;
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

int MediaValueOf(const std::string &word, const MediaWords &words) {
  if (word.size() == 1 && word[0] >= '1' && word[0] < '1' + kMediaValueCount) {
    return word[0] - '0';
  }
  for (const auto &[value, label] : words) {
    if (Lower(label) == Lower(word)) {
      return value;
    }
  }
  return 0;
}

std::optional<Bins> ParseBins(std::istream &in, const std::string &fileName,
                              const MediaWords &words, std::string &error,
                              std::vector<std::string> *notes) {
  Bins bins;
  std::vector<std::string> *section = nullptr;
  std::vector<int> *lines = nullptr;
  int number = 0;
  std::string unquoted;
  const auto readLine = [&](std::string_view line, std::string &why) {
    if (line.front() == '[') {
      if (line.back() != ']') {
        why = "a section line is [media] with a media word or number";
        return false;
      }
      const std::string word(line.substr(1, line.size() - 2));
      const int media = MediaValueOf(word, words);
      if (media == 0) {
        why = "unknown media word " + ShowName(word) + " (known: " + KnownMediaWords(words) + ")";
        return false;
      }
      section = &bins.mByMedia[media];
      lines = &bins.mLines[media];
      return true;
    }
    if (section == nullptr) {
      why = "a bin name before any [media] section";
      return false;
    }
    std::string_view name;
    if (!ReadName(line, unquoted, name, why)) {
      return false;
    }
    section->emplace_back(name);
    lines->push_back(number);
    return true;
  };
  Noticed noticed;
  const bool ok = ForEachLine(in, fileName, error, readLine, &number, &noticed);
  if (!ok) {
    return std::nullopt;
  }
  Note(fileName, noticed, notes);
  return bins;
}

std::optional<Bins> LoadBinsFile(const std::string &path, const MediaWords &words,
                                 std::string &error, std::vector<std::string> *notes) {
  return ParseFile(path, error, [&](std::istream &in) {
    return ParseBins(in, AsWritten(DisplayPath(path)), words, error, notes);
  });
}

std::string WriteBins(const Bins &bins, const MediaWords &words) {
  std::ostringstream out;
  for (const auto &[media, names] : bins.mByMedia) {
    const auto word = words.find(media);
    out << '[' << (word != words.end() ? word->second : std::to_string(media)) << "]\n";
    for (const std::string &name : names) {
      WriteName(out, name);
    }
  }
  return out.str();
}

std::string WriteNameList(const std::vector<std::string> &names) {
  std::ostringstream out;
  for (const std::string &name : names) {
    WriteName(out, name);
  }
  return out.str();
}

std::optional<std::vector<std::string>> ParseNameList(std::istream &in, const std::string &fileName,
                                                      std::string &error,
                                                      std::vector<std::string> *notes) {
  std::vector<std::string> names;
  std::string unquoted;
  Noticed noticed;
  const bool ok = ForEachLine(
      in, fileName, error,
      [&](std::string_view line, std::string &why) {
        std::string_view name;
        if (!ReadName(line, unquoted, name, why)) {
          return false;
        }
        names.emplace_back(name);
        return true;
      },
      nullptr, &noticed);
  if (!ok) {
    return std::nullopt;
  }
  Note(fileName, noticed, notes);
  return names;
}

std::optional<std::vector<std::string>> LoadNameList(const std::string &path, std::string &error,
                                                     std::vector<std::string> *notes) {
  return ParseFile(path, error, [&](std::istream &in) {
    return ParseNameList(in, AsWritten(DisplayPath(path)), error, notes);
  });
}

}  // namespace standin
