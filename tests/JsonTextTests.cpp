// The JSON written as it is produced must be the bytes of the document
// written whole: the same indents, separators and escapes, and the same
// "KEYBytes" beside a text that is not UTF-8, wherever it stands.
#include <gtest/gtest.h>

#include <sstream>

#include "JsonText.h"

namespace {

using standin::Json;

// Writes the document with the writer, opening every object and array the
// writer's way down to the given depth and handing what lies deeper to it
// whole.
void Stream(standin::JsonWriter &writer, const Json &json, int depth) {
  if (depth == 0 || !json.is_structured()) {
    writer.Value(json);
    return;
  }
  if (json.is_object()) {
    writer.BeginObject();
    for (const auto &[key, value] : json.items()) {
      writer.Key(key);
      Stream(writer, value, depth - 1);
    }
  } else {
    writer.BeginArray();
    for (const Json &element : json) {
      Stream(writer, element, depth - 1);
    }
  }
  writer.End();
}

std::string Streamed(const Json &json, int depth) {
  std::ostringstream out;
  standin::JsonWriter writer(out);
  Stream(writer, json, depth);
  return out.str();
}

TEST(JsonText, ADocumentWrittenAsItIsProducedIsTheDocumentWrittenWhole) {
  const Json documents[] = {
      Json::object(),
      Json::array(),
      {{"empty", Json::array()}, {"none", Json::object()}, {"null", nullptr}},
      {{"media", {{{"media", "video"}, {"bins", {{{"bin", 1}, {"name", "10:Thunder"}}}}}}}},
      // Not UTF-8 at the top, in a nested object, in an array (no sibling
      // there), and in an object whose other members come after it.
      {{"name", "12:bad\xff"},
       {"inner", {{"text", "\xc3("}, {"after", 1}}},
       {"list", {"ok", "\xfe\xff", Json::array()}},
       {"last", "caf\xc3\xa9"}},
      {{"media", "vid\xe9o"}, {"bins", {{{"bin", 1}, {"name", "a\xff"}}, {{"bin", 2}}}}},
      // Escapes and control bytes, a line feed among them.
      {{"text", "tab\there\nline \"quoted\" back\\slash \x1b[31m"}, {"number", -5}},
      {{"deep", {{{"a", {{"b", {1, 2, {{"c", "\x80"}}}}}}}}}},
  };
  for (const Json &document : documents) {
    const std::string whole = standin::Dump(document);
    for (int depth = 0; depth <= 6; ++depth) {
      EXPECT_EQ(Streamed(document, depth), whole) << whole << "\nopened to depth " << depth;
    }
  }
}

TEST(JsonText, TheWriterIndentsByTwoAndAddsTheExactBytesLast) {
  std::ostringstream out;
  standin::JsonWriter writer(out);
  writer.BeginObject();
  writer.Key("name");
  writer.Value("a\xff");
  writer.Key("bins");
  writer.BeginArray();
  writer.Value({{"bin", 1}});
  writer.BeginArray();
  writer.End();
  writer.End();
  writer.End();
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"name\": \"a\xef\xbf\xbd\",\n"
            "  \"bins\": [\n"
            "    {\n"
            "      \"bin\": 1\n"
            "    },\n"
            "    []\n"
            "  ],\n"
            "  \"nameBytes\": \"61ff\"\n"
            "}");
}

// What is UTF-8 and what is not, byte by byte as the standard draws the line:
// a text that is not gets "KEYBytes" with its exact bytes, one that is does
// not. Overlong forms and surrogates are encodings of something, but not
// UTF-8.
TEST(JsonText, OnlyWellFormedUtf8IsTakenAsText) {
  const struct {
    const char *mName;
    std::string mText;
    const char *mBytes;  // the hex of "nameBytes", or null when there is none
  } cases[] = {
      {"ASCII", "10:Thunder", nullptr},
      {"two bytes, the least", "\xc2\x80", nullptr},
      {"two bytes, overlong", "\xc1\xbf", "c1bf"},
      {"three bytes after E0, the least", "\xe0\xa0\x80", nullptr},
      {"three bytes after E0, overlong at 80", "\xe0\x80\x80", "e08080"},
      {"three bytes after E0, overlong at 9F", "\xe0\x9f\xbf", "e09fbf"},
      {"three bytes after ED, the last below the surrogates", "\xed\x9f\xbf", nullptr},
      {"a high surrogate", "\xed\xa0\x80", "eda080"},
      {"a low surrogate", "\xed\xbf\xbf", "edbfbf"},
      {"three bytes after EE", "\xee\x80\x80", nullptr},
      {"four bytes after F0, the least", "\xf0\x90\x80\x80", nullptr},
      {"four bytes after F0, overlong", "\xf0\x8f\xbf\xbf", "f08fbfbf"},
      {"four bytes, U+10FFFF", "\xf4\x8f\xbf\xbf", nullptr},
      {"four bytes, past U+10FFFF", "\xf4\x90\x80\x80", "f4908080"},
      {"a stray continuation byte", "a\x80", "6180"},
      {"a sequence cut short", "\xe2\x82", "e282"},
      {"a sequence whose third byte is not a continuation", "\xe2\x82(", "e28228"},
  };
  for (const auto &c : cases) {
    const std::string written = standin::Dump(Json{{"name", c.mText}});
    const std::size_t at = written.find("\"nameBytes\": ");
    if (c.mBytes == nullptr) {
      EXPECT_EQ(at, std::string::npos) << c.mName << ": " << written;
      EXPECT_NE(written.find(c.mText), std::string::npos) << c.mName << ": " << written;
    } else {
      EXPECT_NE(written.find("\"nameBytes\": \"" + std::string(c.mBytes) + "\""), std::string::npos)
          << c.mName << ": " << written;
    }
  }
}

}  // namespace
