#include "JsonText.h"

#include <ostream>

#include "Quoting.h"
#include "Utf8Text.h"

namespace standin {

namespace {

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
