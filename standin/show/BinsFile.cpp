#include "BinsFile.h"

#include <cctype>
#include <sstream>

#include "Files.h"
#include "Quoting.h"

namespace standin {

namespace {

bool IsSpecialEdge(char c) {
  return c == ' ' || c == '#' || c == '[' || c == '"';
}

bool NeedsQuotes(const std::string &name) {
  return name.empty() || IsSpecialEdge(name.front()) || IsSpecialEdge(name.back()) ||
         name.find_first_of("\t\r\n") != std::string::npos;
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
bool Unquote(const std::string &line, std::string &name, std::string &why) {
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
bool SkipByteOrderMark(std::string &line, std::string &why) {
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
    line.erase(0, 3);
  } else if (line.rfind("\xFF\xFE", 0) == 0 || line.rfind("\xFE\xFF", 0) == 0) {
    why = "the file begins with a UTF-16 byte order mark: save it as UTF-8";
    return false;
  }
  return true;
}

// Reads a line without its line feed; false at the end of the input. Only
// what decides the line is kept: a comment is kept as its "#" (its first
// line may begin with a UTF-8 byte order mark), and any other line ends at
// its first NUL byte, which makes it an error whatever follows. So a file
// that is not text ends at its first line, however long that would be.
// crAlone tells of a CR followed by anything but a line feed, comments too:
// the line ending of an old Mac editor, which makes the file one line.
bool ReadLine(std::istream &in, bool first, std::string &line, bool &crAlone) {
  line.clear();
  crAlone = false;
  int previous = 0;
  std::streambuf &bytes = *in.rdbuf();
  const std::size_t lead = first ? 3 : 0;  // where a comment's "#" stands after a byte order mark
  bool comment = false;
  bool any = false;
  for (int c = bytes.sbumpc(); c != std::char_traits<char>::eof(); c = bytes.sbumpc()) {
    any = true;
    crAlone = crAlone || (previous == '\r' && c != '\n');
    previous = c;
    if (c == '\n') {
      return true;
    }
    if (comment) {
      continue;
    }
    line.push_back(static_cast<char>(c));
    const bool hashFirst = line.size() == 1 && line[0] == '#';
    const bool hashAfterMark =
        line.size() == lead + 1 && line[lead] == '#' && line.compare(0, lead, "\xEF\xBB\xBF") == 0;
    if (hashFirst || hashAfterMark) {
      comment = true;
    } else if (c == '\0') {
      return true;
    }
  }
  return any;
}

// Reads the lines of a name-per-line file: a callback per content line,
// with the line's number in *current while it runs.
template <typename OnLine>
bool ForEachLine(std::istream &in, const std::string &fileName, std::string &error, OnLine onLine,
                 int *current = nullptr) {
  std::string line;
  bool crAlone = false;
  for (int number = 1; ReadLine(in, number == 1, line, crAlone); ++number) {
    if (current != nullptr) {
      *current = number;
    }
    if (number == 1 && crAlone) {
      error = fileName;
      error += ":1: the lines end with CR alone: save the file with LF or CRLF line ends";
      return false;
    }
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();  // a CRLF file: the line ending is not part of the name
    }
    if (std::string why; number == 1 && !SkipByteOrderMark(line, why)) {
      error = fileName;
      error += ":1: " + why;
      return false;
    }
    if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
      continue;
    }
    std::string why;
    // The host ends a name at its first NUL: a name holding one would not be
    // the name the file shows.
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
      why = "a NUL byte at byte " + std::to_string(nul + 1) + " of the line";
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
  return true;
}

bool ReadName(const std::string &line, std::string &name, std::string &why) {
  if (line.front() == '"') {
    if (!Unquote(line, name, why)) {
      return false;
    }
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
                              const MediaWords &words, std::string &error) {
  Bins bins;
  std::vector<std::string> *section = nullptr;
  std::vector<int> *lines = nullptr;
  int number = 0;
  const auto readLine = [&](const std::string &line, std::string &why) {
    if (line.front() == '[') {
      if (line.back() != ']') {
        why = "a section line is [media] with a media word or number";
        return false;
      }
      const std::string word = line.substr(1, line.size() - 2);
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
    std::string name;
    if (!ReadName(line, name, why)) {
      return false;
    }
    section->push_back(std::move(name));
    lines->push_back(number);
    return true;
  };
  const bool ok = ForEachLine(in, fileName, error, readLine, &number);
  if (!ok) {
    return std::nullopt;
  }
  return bins;
}

std::optional<Bins> LoadBinsFile(const std::string &path, const MediaWords &words,
                                 std::string &error) {
  return ParseFile(path, error, [&](std::istream &in) {
    return ParseBins(in, EscapedText(DisplayPath(path)), words, error);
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

std::optional<std::vector<std::string>> ParseNameList(std::istream &in, const std::string &fileName,
                                                      std::string &error) {
  std::vector<std::string> names;
  const bool ok = ForEachLine(in, fileName, error, [&](const std::string &line, std::string &why) {
    std::string name;
    if (!ReadName(line, name, why)) {
      return false;
    }
    names.push_back(std::move(name));
    return true;
  });
  if (!ok) {
    return std::nullopt;
  }
  return names;
}

std::optional<std::vector<std::string>> LoadNameList(const std::string &path, std::string &error) {
  return ParseFile(path, error, [&](std::istream &in) {
    return ParseNameList(in, EscapedText(DisplayPath(path)), error);
  });
}

}  // namespace standin
