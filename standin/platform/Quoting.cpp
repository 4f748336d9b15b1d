/*
 * Turns raw bytes into text for display in two ways. ShowName and EscapedText pass each byte
 * through AppendEscaped, so a non-ASCII letter becomes one escape per byte, while AsWritten reads
 * whole UTF-8 sequences and keeps their letters. Both ways spell the bytes they mark through Hex.
 */
#include "Quoting.h"

#include "Utf8Text.h"

namespace standin {

namespace {

// With quoted false a backslash is not doubled, so a tab and a backslash followed by t come out
// alike; only the quoted form tells them apart.
void AppendEscaped(std::string &out, char c, bool quoted) {
  switch (c) {
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\\':
      out += quoted ? "\\\\" : "\\";
      return;
    case '"':
      out += quoted ? "\\\"" : "\"";
      return;
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E) {
    out += "\\x" + Hex(std::string_view(&c, 1));
  } else {
    out += c;
  }
}

}  // namespace

std::string Hex(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // The cast keeps the index within 0 to 15 where char is signed: 0xff gives 15 twice, "ff".
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

std::string ShowName(const std::string &name) {
  std::string out = "\"";
  for (const char c : name) {
    AppendEscaped(out, c, true);
  }
  return out + "\"";
}

std::string EscapedText(const std::string &text) {
  std::string out;
  for (const char c : text) {
    AppendEscaped(out, c, false);
  }
  return out;
}

std::string AsWritten(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Sequence sequence = ReadUtf8(text.data() + at, text.size() - at);
    const char32_t code = sequence.mCode;
    const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
    if (sequence.mLength > 0 && !control && code != '<') {
      out.append(text, at, sequence.mLength);
      at += sequence.mLength;
      continue;
    }
    // A control character is marked byte by byte, as a broken sequence is.
    const std::size_t marked = sequence.mLength > 0 ? sequence.mLength : 1;
    for (std::size_t i = 0; i < marked; ++i) {
      out.append("<").append(Hex(std::string_view(text).substr(at + i, 1))).append(">");
    }
    // Moves on by at least one byte, so a broken sequence cannot stall the loop.
    at += marked;
  }
  return out;
}

}  // namespace standin
