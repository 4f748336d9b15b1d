#include "JsonText.h"

#include <ostream>

#include "Quoting.h"

namespace standin {

namespace {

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

void JsonWriter::NextMember() {
  Level &level = mLevels.back();
  mOut << (level.mEmpty ? "\n" : ",\n") << std::string(2 * mLevels.size(), ' ');
  level.mEmpty = false;
}

void JsonWriter::BeforeValue() {
  if (!mLevels.empty() && !mLevels.back().mObject) {
    NextMember();
  }
}

// A value Dump wrote at the top, put at the depth it stands at: each line
// after its first indented as far as its level.
void JsonWriter::Write(const std::string &dumped) {
  // Made in place: "\n" + a string of blanks trips g++ 12's -Wrestrict at -O3.
  std::string indent(2 * mLevels.size() + 1, ' ');
  indent[0] = '\n';
  std::size_t start = 0;
  for (std::size_t end = dumped.find('\n'); end != std::string::npos;
       end = dumped.find('\n', start)) {
    mOut.write(dumped.data() + start, static_cast<std::streamsize>(end - start));
    mOut << indent;
    start = end + 1;
  }
  mOut.write(dumped.data() + start, static_cast<std::streamsize>(dumped.size() - start));
}

void JsonWriter::BeginObject() {
  BeforeValue();
  mOut << '{';
  mLevels.push_back({true, true, {}, {}});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  mOut << '[';
  mLevels.push_back({false, true, {}, {}});
}

void JsonWriter::Key(const std::string &key) {
  NextMember();
  Write(Dump(Json(key)));
  mOut << ": ";
  mLevels.back().mKey = key;
}

void JsonWriter::Value(const Json &value) {
  BeforeValue();
  Write(Dump(value));
  if (!mLevels.empty() && mLevels.back().mObject && value.is_string() &&
      !IsUtf8(value.get_ref<const std::string &>())) {
    mLevels.back().mExactBytes.emplace_back(mLevels.back().mKey + "Bytes",
                                            Hex(value.get_ref<const std::string &>()));
  }
}

void JsonWriter::End() {
  Level &level = mLevels.back();
  for (const auto &[key, hex] : level.mExactBytes) {
    NextMember();
    Write(Dump(Json(key)));
    mOut << ": ";
    Write(Dump(Json(hex)));
  }
  const bool empty = level.mEmpty;
  const char bracket = level.mObject ? '}' : ']';
  mLevels.pop_back();
  if (!empty) {
    mOut << '\n' << std::string(2 * mLevels.size(), ' ');
  }
  mOut << bracket;
}

}  // namespace standin
