/*
 * Renders text as printable ASCII, with one escaper working byte by byte behind both entry points.
 * They differ in the double quotes: one adds a pair and escapes those inside, the other leaves
 * them as they are.
 */
#include "Quoting.h"

namespace standin {

namespace {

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
      out += "\\\\";
      return;
    case '"':
      out += quoted ? "\\\"" : "\"";
      return;
    default:
      break;
  }
  // Unsigned first: where char is signed, byte 0xE9 would be negative and index kHex out of
  // bounds. It comes out as \xe9.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte > 0x7E) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  } else {
    out += c;
  }
}

}  // namespace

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

}  // namespace standin
