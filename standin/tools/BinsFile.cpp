/*
 * Reads bin names from text, one to a line, either grouped under [media] sections or as a plain
 * list. Both loaders open the file with OpenBinary and pass it through ForEachLine, which drops
 * blank and comment lines and puts file name and line number before any complaint; ReadName then
 * turns a line into a name. The first bad line ends the reading, and the caller gets no value
 * rather than the names read so far.
 */
#include "BinsFile.h"

#include <cctype>
#include <fstream>

namespace standin {

namespace {

bool IsSpecialEdge(char c) {
  return c == ' ' || c == '#' || c == '[' || c == '"';
}

bool NeedsQuotes(const std::string &name) {
  // The test for an empty name must stay first, as front and back need at least one character.
  return name.empty() || IsSpecialEdge(name.front()) || IsSpecialEdge(name.back()) ||
         name.find_first_of("\t\r\n") != std::string::npos;
}

std::string Lower(std::string text) {
  for (char &c : text) {
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // may hold for bytes from 0x80 up.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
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
    // Steps onto the escaped character, so an escaped quote never reaches the closing test above:
    // a line of "a\" runs to its end and is reported as unclosed.
    if (++i == line.size()) {
      why = "a backslash ends the line";
      return false;
    }
    switch (line[i]) {
      case 't':
        name += '\t';
        break;
      case 'r':
        name += '\r';
        break;
      case 'n':
        name += '\n';
        break;
      case '\\':
        name += '\\';
        break;
      case '"':
        name += '"';
        break;
      default:
        why = std::string("bad escape \\") + line[i] + " (known: \\t \\r \\n \\\\ \\\")";
        return false;
    }
  }
  // Here i stands on the closing quote, or at the line's size when none was found; a line that is
  // a single quote ends up here with i at 1.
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

// Reads the lines of a name-per-line file: a callback per content line.
template <typename OnLine>
bool ForEachLine(std::istream &in, const std::string &fileName, std::string &error, OnLine onLine) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();  // a CRLF file: the line ending is not part of the name
    }
    // The blank test comes first, so that front, here and in the callbacks, has a character to
    // look at. Only a # in the first column makes a comment; skipped lines still count in the
    // number reported.
    if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
      continue;
    }
    std::string why;
    if (!onLine(line, why)) {
      error = fileName;
      error += ":" + std::to_string(number) + ": " + why;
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
  // Measured on the name after its escapes are resolved: "a\tb" in quotes counts as 3 bytes, not
  // 6.
  if (name.size() > kBinNameMaxLength) {
    why = "the name is " + std::to_string(name.size()) + " bytes; the host takes at most " +
          std::to_string(kBinNameMaxLength);
    return false;
  }
  return true;
}

std::ifstream OpenBinary(const std::string &path, std::string &error) {
  // Binary mode keeps line endings as they are on every platform; ForEachLine takes off the CR
  // itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
  }
  return in;
}

}  // namespace

int MediaValueOf(const std::string &word, const MediaWords &words) {
  // Digits are tried before the labels, so "3" is 3 whatever words holds, while "12" can only
  // match a label. The answer 0 stands for no match.
  if (word.size() == 1 && word[0] >= '1' && word[0] <= '5') {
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
  const bool ok = ForEachLine(in, fileName, error, [&](const std::string &line, std::string &why) {
    if (line.front() == '[') {
      // A lone [ fails here too, so the substr below has both brackets to cut off. A blank after
      // the ] is also refused.
      if (line.back() != ']') {
        why = "a section line is [media] with a media word or number";
        return false;
      }
      const std::string word = line.substr(1, line.size() - 2);
      const int media = MediaValueOf(word, words);
      if (media == 0) {
        std::string known;
        for (const auto &[value, label] : words) {
          known += (known.empty() ? "" : ", ") + label;
        }
        why = "unknown media word \"" + word + "\" (known: " + known + ", or 1 to 5)";
        return false;
      }
      // A media type named in a second section goes on with the same list, and a section without
      // names still leaves an empty one.
      section = &bins.mByMedia[media];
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
    return true;
  });
  if (!ok) {
    return std::nullopt;
  }
  return bins;
}

std::optional<Bins> LoadBinsFile(const std::string &path, const MediaWords &words,
                                 std::string &error) {
  std::ifstream in = OpenBinary(path, error);
  if (!in) {
    return std::nullopt;
  }
  return ParseBins(in, path, words, error);
}

std::optional<std::vector<std::string>> LoadNameList(const std::string &path, std::string &error) {
  std::ifstream in = OpenBinary(path, error);
  if (!in) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  const bool ok = ForEachLine(in, path, error, [&](const std::string &line, std::string &why) {
    std::string name;
    // There are no sections here: an unquoted line that begins with [ is refused by ReadName.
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

}  // namespace standin
