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

}  // namespace standin
