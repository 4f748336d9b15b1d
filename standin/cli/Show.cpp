#include "Show.h"

#include <iostream>

#include "BinsFile.h"
#include "ProgramPaths.h"
#include "Options.h"
#include "Quoting.h"

namespace standin {

namespace {

// The picture the stand-in host hands the actor for its area.
constexpr Picture kStandinPicture{96, 48, 1, true};

std::string DelimiterText(long code) {
  return "'" + EscapedText(std::string(1, static_cast<char>(code))) + "' (" + std::to_string(code) +
         ")";
}

bool ResolveMedia(const Session &session, const std::string &word, int &out) {
  out = MediaValueOf(word, session.Words());
  if (out != 0) {
    return true;
  }
  std::cerr << "standin: unknown media type " << ShowName(word)
            << " (known: " << KnownMediaWords(session.Words()) << ")\n";
  return false;
}

// One character, or its code within the range the property text announces.
bool ResolveDelimiter(const Session &session, const std::string &text, long &out) {
  long minimum = 0;
  long maximum = 0;
  if (!session.Range("delimiter", minimum, maximum)) {
    std::cerr << "standin: the actor announces no range for its delimiter\n";
    return false;
  }
  long code = -1;
  if (text.size() == 1) {
    code = static_cast<unsigned char>(text[0]);
  } else if (!ReadWholeNumber(text, minimum, maximum, code)) {
    code = -1;
  }
  if (code < minimum || code > maximum) {
    std::cerr << "standin: the delimiter " << ShowName(text)
              << " is not one character or a code from " << minimum << " to " << maximum << " ("
              << DelimiterText(minimum) << " to " << DelimiterText(maximum) << ")\n";
    return false;
  }
  out = code;
  return true;
}

// The length of the UTF-8 sequence at text[at], or 0 where it is not well
// formed: a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF.
std::size_t SequenceLength(const std::string &text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) < 0x80) {
    return 1;
  }
  // Each range of lead bytes, its length, and the range of the byte after it.
  struct Form {
    unsigned char mLeadLow, mLeadHigh;
    std::size_t mLength;
    unsigned char mNextLow, mNextHigh;
  };
  constexpr Form kForms[] = {{0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
                             {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
                             {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
                             {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
  for (const Form &form : kForms) {
    if (byte(at) < form.mLeadLow || byte(at) > form.mLeadHigh) {
      continue;
    }
    if (at + form.mLength > text.size() || byte(at + 1) < form.mNextLow ||
        byte(at + 1) > form.mNextHigh) {
      return 0;
    }
    for (std::size_t k = 2; k < form.mLength; ++k) {
      if ((byte(at + k) & 0xC0) != 0x80) {
        return 0;
      }
    }
    return form.mLength;
  }
  return 0;
}

bool IsUtf8(const std::string &text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

// Beside every text that is not UTF-8, "KEYBytes": its exact bytes in hex.
void KeepExactBytes(Json &json) {
  if (json.is_array()) {
    for (Json &element : json) {
      KeepExactBytes(element);
    }
    return;
  }
  if (!json.is_object()) {
    return;
  }
  std::vector<std::pair<std::string, std::string>> added;
  for (auto &[key, value] : json.items()) {
    if (value.is_string() && !IsUtf8(value.get_ref<const std::string &>())) {
      added.emplace_back(key + "Bytes", Hex(value.get_ref<const std::string &>()));
    } else {
      KeepExactBytes(value);
    }
  }
  for (auto &[key, hex] : added) {
    json[key] = hex;
  }
}

}  // namespace

std::string Dump(const Json &json) {
  // Bin names are bytes, not always UTF-8: what cannot be encoded shows as
  // U+FFFD, and the exact bytes stand beside it.
  Json exact = json;
  KeepExactBytes(exact);
  return exact.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::unique_ptr<Session> OpenSession(const CommonOptions &common) {
  std::string error;
  const std::string path = common.mModulePath.empty() ? DefaultModulePath() : common.mModulePath;
  auto session = Session::Open(path, error);
  if (!session) {
    std::cerr << "standin: " << error << "\n";
    return nullptr;
  }
  Host &host = session->GetHost();
  host.mPicture = kStandinPicture;
  host.mLogging = false;
  if (common.mTrace) {
    host.mOnCall = [](const Call &call) { std::cerr << DescribeCall(call) << "\n"; };
  }
  return session;
}

bool ResolveSearch(const Session &session, const SearchOptions &options, ResolvedSearch &out) {
  if (!options.mMedia.empty() && !ResolveMedia(session, options.mMedia, out.mMedia)) {
    return false;
  }
  if (options.mPrefix) {
    out.mDelimited = 0;
  } else if (options.mDelimited) {
    out.mDelimited = 1;
  }
  return options.mDelimiter.empty() ||
         ResolveDelimiter(session, options.mDelimiter, out.mDelimiter);
}

EffectiveSearch Effective(const Session &session, const ResolvedSearch &search) {
  const ActorProperties &defaults = session.Resolved();
  EffectiveSearch effective;
  effective.mMedia = static_cast<int>(search.mMedia != 0 ? search.mMedia : defaults.mDefaultMedia);
  effective.mDelimited =
      (search.mDelimited >= 0 ? search.mDelimited : defaults.mDefaultDelimited) != 0;
  effective.mDelimiter = search.mDelimiter >= 0 ? search.mDelimiter : defaults.mDefaultDelimiter;
  return effective;
}

std::string MediaWordOf(const Session &session, int media, const std::string &fallback) {
  const auto found = session.Words().find(media);
  // The words are the module's texts: shown escaped, as every text not the program's own.
  return found != session.Words().end() ? EscapedText(found->second) : fallback;
}

std::optional<Show> OpenShow(const CommonOptions &common, const SearchOptions &options,
                             const std::string &binsPath) {
  Show show;
  show.mSession = OpenSession(common);
  if (!show.mSession || !ResolveSearch(*show.mSession, options, show.mSearch)) {
    return std::nullopt;
  }
  std::string error;
  auto bins = LoadBinsFile(binsPath, show.mSession->Words(), error);
  if (!bins) {
    std::cerr << "standin: " << error << "\n";
    return std::nullopt;
  }
  show.mBins = std::move(*bins);
  show.mSession->LoadBins(show.mBins);
  return show;
}

}  // namespace standin
