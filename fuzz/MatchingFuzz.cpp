// Name matching and cleaning against their plain definitions, written here
// with std::string: prefix and delimited matching, each rule on its own and
// as BinNameMatches selects it, and the removal of one character from a text.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ActorData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto delimited =
      static_cast<uint8_t>(in.ConsumeBool() ? in.ConsumeIntegral<uint8_t>() | 1 : 0);
  const char delimiter = in.ConsumeIntegral<char>();
  // C strings: what stands before a NUL is the text.
  const std::string search = in.ConsumeRandomLengthString(1200).c_str();
  const std::string name = in.ConsumeRandomLengthString(1200).c_str();

  const std::size_t at = delimiter == '\0' ? std::string::npos : name.find(delimiter);
  const std::string head = name.substr(0, at);
  const bool expected =
      delimited == 0 ? name.size() >= search.size() && name.compare(0, search.size(), search) == 0
                     : head == search;
  if (BinNameMatches(search.c_str(), name.c_str(), delimited, delimiter) != expected) {
    std::abort();
  }
  if (HeadEquals(search.c_str(), name.c_str(), delimiter) != (head == search)) {
    std::abort();
  }
  if (StartsWith(name.c_str(), search.c_str()) != (name.rfind(search, 0) == 0)) {
    std::abort();
  }

  const char removed = in.ConsumeIntegral<char>();
  std::string text = in.ConsumeRemainingBytesAsString().c_str();
  std::string cleaned = text;
  cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), removed), cleaned.end());
  RemoveAllChars(removed, text.data());
  if (std::string(text.c_str()) != cleaned) {
    std::abort();
  }
  return 0;
}
