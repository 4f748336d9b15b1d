// The actor's properties as the host reads them from its property text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct PropertyDef {
  bool mInput = true;   // INPROP or OUTPROP
  uint16_t mIndex = 0;  // from 1, inputs and outputs counted apart
  std::string mName, mIdentifier, mType, mFormat, mMinimum, mMaximum, mDefault;
};

// Parses the property text: lines ending in CR, each a keyword, one blank or
// tab, then seven fields separated by runs of tabs (the last may be empty).
// Null with a message in error when a line does not have that form.
std::optional<std::vector<PropertyDef>> ParsePropertyText(const char *text, std::string &error);

// The property of that direction and name, or null.
const PropertyDef *FindProperty(const std::vector<PropertyDef> &properties, bool input,
                                const std::string &name);

// Where the host delivers each input and reads each output, and the search
// settings a new instance starts from: found by name in the property text
// once, when a session opens.
struct ActorProperties {
  uint16_t mMediaType = 0, mName = 0, mDelimited = 0, mDelimiter = 0, mTrigger = 0;
  int32_t mBinNumber = 0, mFound = 0;
  long mDefaultMedia = 0, mDefaultDelimited = 0, mDefaultDelimiter = 0, mDefaultBinNumber = 0;
};
// Null with a message in error when the text lacks one of them, or gives a
// default that is not a whole number.
std::optional<ActorProperties> ResolveProperties(const std::vector<PropertyDef> &properties,
                                                 std::string &error);
// A whole decimal number, all of text.
bool ParseLong(const std::string &text, long &value);

}  // namespace standin
