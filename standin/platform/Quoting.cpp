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

}  // namespace standin
