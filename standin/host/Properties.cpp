#include "Properties.h"

namespace standin {

namespace {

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
  for (int lineNumber = 1; start < all.size(); ++lineNumber) {
    const std::size_t end = all.find('\r', start);
    if (end == std::string::npos) {
      error = "property line " + std::to_string(lineNumber) + " does not end in CR";
      return std::nullopt;
    }
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) {
      error = "property line " + std::to_string(lineNumber) + " has no fields";
      return std::nullopt;
    }
    const std::string keyword = line.substr(0, gap);
    PropertyDef property;
    if (keyword == "INPROP") {
      property.mInput = true;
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

const PropertyDef *FindProperty(const std::vector<PropertyDef> &properties, bool input,
                                const std::string &name) {
  for (const PropertyDef &property : properties) {
    if (property.mInput == input && property.mName == name) {
      return &property;
    }
  }
  return nullptr;
}

}  // namespace standin
