/*
 * Turns an actor's property text into a list of definitions, then looks up in that list the
 * indexes and defaults of a fixed set of named properties. The list comes first, since an index is
 * nothing but a property's position among those of its direction. The first problem met ends
 * either stage with no value and a message in error, so a caller gets a complete result or none.
 */
#include "Properties.h"

#include <cstdlib>

namespace standin {

namespace {

// A run of tabs counts as one separator, so "a", two tabs and "b" give two fields. A tab at the
// very start or end still opens an empty field there, and empty text gives one empty field, never
// none.
std::vector<std::string> SplitOnTabRuns(const std::string &text) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') {
      while (i + 1 < text.size() && text[i + 1] == '\t') {
        ++i;
      }
      fields.emplace_back();
    } else {
      fields.back() += text[i];
    }
  }
  return fields;
}

}  // namespace

std::optional<std::vector<PropertyDef>> ParsePropertyText(const char *text, std::string &error) {
  if (text == nullptr) {
    error = "the actor gave no property text";
    return std::nullopt;
  }
  std::vector<PropertyDef> properties;
  uint16_t inputs = 0;
  uint16_t outputs = 0;
  const std::string all(text);
  std::size_t start = 0;
  // Empty text never enters the loop and gives an empty list, not an error. Line numbers in
  // messages count from 1.
  for (int lineNumber = 1; start < all.size(); ++lineNumber) {
    const std::size_t end = all.find('\r', start);
    if (end == std::string::npos) {
      error = "property line " + std::to_string(lineNumber) + " does not end in CR";
      return std::nullopt;
    }
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    // Only the one space or tab that ends the keyword is dropped. A second tab right after it
    // would open an empty first field and make the count below 8 instead of 7.
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) {
      error = "property line " + std::to_string(lineNumber) + " has no fields";
      return std::nullopt;
    }
    const std::string keyword = line.substr(0, gap);
    PropertyDef property;
    if (keyword == "INPROP") {
      property.mInput = true;
      // Inputs and outputs are numbered apart, each from 1 in text order: INPROP, OUTPROP, INPROP
      // get 1, 1 and 2. Moving a line in the text therefore changes the indexes of its direction.
      property.mIndex = ++inputs;
    } else if (keyword == "OUTPROP") {
      property.mInput = false;
      property.mIndex = ++outputs;
    } else {
      error = "property line " + std::to_string(lineNumber) + " has unknown keyword " + keyword;
      return std::nullopt;
    }
    const std::vector<std::string> fields = SplitOnTabRuns(line.substr(gap + 1));
    if (fields.size() != 7) {
      error = "property line " + std::to_string(lineNumber) + " has " +
              std::to_string(fields.size()) + " fields after its keyword, not 7";
      return std::nullopt;
    }
    property.mName = fields[0];
    property.mIdentifier = fields[1];
    property.mType = fields[2];
    property.mFormat = fields[3];
    property.mMinimum = fields[4];
    property.mMaximum = fields[5];
    property.mDefault = fields[6];
    properties.push_back(property);
  }
  return properties;
}

// The direction is part of the key, so an input and an output may share a name; among duplicates
// the first wins. The pointer refers into the caller's vector and holds only while that vector is
// unchanged.
const PropertyDef *FindProperty(const std::vector<PropertyDef> &properties, bool input,
                                const std::string &name) {
  for (const PropertyDef &property : properties) {
    if (property.mInput == input && property.mName == name) {
      return &property;
    }
  }
  return nullptr;
}

bool ParseLong(const std::string &text, long &value) {
  if (text.empty()) {
    return false;
  }
  char *end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" is refused although value already
  // holds 12. Callers should use value only on true.
  return *end == '\0';
}

namespace {

// The index of the property of that direction and name, or an error.
template <typename Index>
bool IndexOf(const std::vector<PropertyDef> &properties, bool input, const char *name, Index &index,
             std::string &error) {
  const PropertyDef *property = FindProperty(properties, input, name);
  if (property == nullptr) {
    error = std::string("the property text has no ") + (input ? "input" : "output") + " \"" + name +
            "\"";
    return false;
  }
  index = static_cast<Index>(property->mIndex);
  return true;
}

// The default of the property of that direction and name, or an error.
bool DefaultOf(const std::vector<PropertyDef> &properties, bool input, const char *name,
               long &value, std::string &error) {
  const PropertyDef *property = FindProperty(properties, input, name);
  // The null test must come first, as it keeps a missing property from being dereferenced.
  if (property == nullptr || !ParseLong(property->mDefault, value)) {
    error = std::string("the property text gives the ") + (input ? "input" : "output") + " \"" +
            name + "\" no whole-number default";
    return false;
  }
  return true;
}

}  // namespace

std::optional<ActorProperties> ResolveProperties(const std::vector<PropertyDef> &properties,
                                                 std::string &error) {
  ActorProperties resolved;
  // The chain stops at the first lookup that fails, so error keeps the message for that one.
  const bool found = IndexOf(properties, true, "media_type", resolved.mMediaType, error) &&
                     IndexOf(properties, true, "name", resolved.mName, error) &&
                     IndexOf(properties, true, "delimited", resolved.mDelimited, error) &&
                     IndexOf(properties, true, "delimiter", resolved.mDelimiter, error) &&
                     IndexOf(properties, true, "trigger", resolved.mTrigger, error) &&
                     IndexOf(properties, false, "bin_number", resolved.mBinNumber, error) &&
                     IndexOf(properties, false, "bin_found", resolved.mFound, error) &&
                     DefaultOf(properties, true, "media_type", resolved.mDefaultMedia, error) &&
                     DefaultOf(properties, true, "delimited", resolved.mDefaultDelimited, error) &&
                     DefaultOf(properties, true, "delimiter", resolved.mDefaultDelimiter, error) &&
                     DefaultOf(properties, false, "bin_number", resolved.mDefaultBinNumber, error);
  if (!found) {
    return std::nullopt;
  }
  return resolved;
}

}  // namespace standin
