#include "Quoting.h"

namespace standin {

std::string ShowName(const std::string &name) {
  std::string out = "\"";
  for (char c : name) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        out += c;
        break;
    }
  }
  return out + "\"";
}

}  // namespace standin
