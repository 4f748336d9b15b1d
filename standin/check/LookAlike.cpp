/*
 * Searches the own texts of a session's bins for those that read alike on a screen and those with
 * something unseen at an edge. Both searches walk the media types in the settings' order, take
 * each bin's text from OwnText and number the bins from 1. They share one table of UTF-8
 * sequences: LooksLike replaces these anywhere in a text, while EdgeLength measures one at an end
 * for FindBlankEdges to strip.
 */
#include "LookAlike.h"

#include <unordered_map>

namespace standin {

namespace {

// UTF-8 sequences that show as nothing, or as a space.
struct Seen {
  const char *mBytes;
  const char *mShownAs;
};
constexpr Seen kInvisibleOrSpace[] = {
    {"\xC2\xA0", " "},      // no-break space
    {"\xE2\x80\xAF", " "},  // narrow no-break space
    {"\xE2\x80\x8B", ""},   // zero-width space
    {"\xE2\x80\x8C", ""},   // zero-width non-joiner
    {"\xE2\x80\x8D", ""},   // zero-width joiner
    {"\xE2\x81\xA0", ""},   // word joiner
    {"\xEF\xBB\xBF", ""},   // byte order mark, zero-width no-break space
    {"\xC2\xAD", ""},       // soft hyphen
};

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string text) {
  for (char &c : text) {
    c = LowerAscii(c);
  }
  return text;
}

// The length of the blank, space-like or invisible character text holds at
// its start (atEnd: at its end), or 0.
std::size_t EdgeLength(const std::string &text, bool atEnd) {
  if (text.empty()) {
    return 0;
  }
  if ((atEnd ? text.back() : text.front()) == ' ') {
    return 1;
  }
  for (const Seen &seen : kInvisibleOrSpace) {
    const std::string bytes = seen.mBytes;
    // The size is tested first, as the start position for the end of a shorter text would wrap
    // below zero.
    if (text.size() >= bytes.size() &&
        text.compare(atEnd ? text.size() - bytes.size() : 0, bytes.size(), bytes) == 0) {
      return bytes.size();
    }
  }
  return 0;
}

}  // namespace

std::string LooksLike(const std::string &text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const Seen &seen : kInvisibleOrSpace) {
      const std::string bytes = seen.mBytes;
      if (text.compare(at, bytes.size(), bytes) == 0) {
        shown += seen.mShownAs;
        at += bytes.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      // Bytes outside A to Z pass unchanged, so other UTF-8 characters stay whole though copied a
      // byte at a time.
      shown += LowerAscii(text[at++]);
    }
  }
  const std::size_t first = shown.find_first_not_of(' ');
  return first == std::string::npos ? std::string()
                                    : shown.substr(first, shown.find_last_not_of(' ') - first + 1);
}

std::vector<BlankEdge> FindBlankEdges(const Session &session, const CheckSettings &settings) {
  std::vector<BlankEdge> found;
  for (const int media : settings.mMedia) {
    const std::vector<std::string> &bins = session.Bins(media);
    for (std::size_t i = 0; i < bins.size(); ++i) {
      const std::string text = OwnText(bins[i], settings.mDelimited, settings.mDelimiter);
      std::string meantFor = text;
      bool blanksOnly = true;
      bool atStart = false;
      bool atEnd = false;
      for (std::size_t length = 0; (length = EdgeLength(meantFor, false)) > 0;) {
        // Each sequence in the table is at least two bytes long, so a length of 1 can only be an
        // ASCII blank.
        blanksOnly = blanksOnly && length == 1;
        atStart = true;
        meantFor.erase(0, length);
      }
      // The head "10 " becomes "10" with the end marked. A text of blanks alone is emptied by the
      // loop before, and this one then finds nothing.
      for (std::size_t length = 0;
           settings.mDelimited && (length = EdgeLength(meantFor, true)) > 0;) {
        blanksOnly = blanksOnly && length == 1;
        atEnd = true;
        meantFor.erase(meantFor.size() - length);
      }
      if (atStart || atEnd) {
        found.push_back({media, static_cast<int32_t>(i + 1), text, std::move(meantFor), atStart,
                         atEnd, blanksOnly});
      }
    }
  }
  return found;
}

std::vector<LookAlike> FindLookAlikes(const Session &session, const CheckSettings &settings) {
  std::vector<LookAlike> found;
  for (const int media : settings.mMedia) {
    const std::vector<std::string> &bins = session.Bins(media);
    // The first bin for each way a text looks, with its text.
    std::unordered_map<std::string, std::pair<int32_t, std::string>> first;
    for (std::size_t i = 0; i < bins.size(); ++i) {
      const auto bin = static_cast<int32_t>(i + 1);
      std::string text = OwnText(bins[i], settings.mDelimited, settings.mDelimiter);
      // The first text for each look stays in the map, so later bins are compared with it and not
      // with each other. Of GO, go, GO the second is reported against bin 1; the third has the
      // same bytes as the first and is not.
      const auto [known, added] = first.try_emplace(LooksLike(text), bin, text);
      const std::string &twinText = known->second.second;
      if (!added && twinText != text) {
        // Worked out before text is moved into the result, which would leave nothing certain to
        // compare.
        const bool caseOnly = LowerAscii(text) == LowerAscii(twinText);
        found.push_back({media, bin, std::move(text), known->second.first, twinText, caseOnly});
      }
    }
  }
  return found;
}

}  // namespace standin
