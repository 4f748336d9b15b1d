// The program's JSON: one document, indented by two, whole or written as it
// is produced.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace standin {

using Json = nlohmann::ordered_json;

// The document, indented by two. A text that is not UTF-8 shows U+FFFD for
// each byte that cannot be encoded, and gains a sibling "KEYBytes" with its
// exact bytes in hex ("nameBytes": "31303aff").
std::string Dump(const Json &json);

// Writes one document piece by piece, byte for byte as Dump writes it whole,
// so that an array of a million findings is never held: each element is
// made and written on its own. Values go at the top, into an array, or
// after a Key in an object; End closes the innermost object or array.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream &out) : mOut(out) {}
  void BeginObject();
  void BeginArray();
  void Key(const std::string &key);
  void Value(const Json &value);
  void End();

 private:
  struct Level {
    bool mObject = false;
    bool mEmpty = true;
    std::string mKey;  // the key whose value comes next, in an object
    // "KEYBytes" members owed at the end of an object, as Dump adds them.
    std::vector<std::pair<std::string, std::string>> mExactBytes;
  };
  // Before a key or an element: the separator and the indent.
  void NextMember();
  // Before a value: in an array, the start of a new element.
  void BeforeValue();
  void Write(const std::string &dumped);

  std::ostream &mOut;
  std::vector<Level> mLevels;
};

}  // namespace standin
