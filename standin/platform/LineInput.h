// A child's task as it reads it from standard input: lines and counted
// bytes, read ahead in blocks, and lines of a first word and whole decimal
// numbers. Shared by every child role's reader (ChildRole.h).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace standin {

// Where a child reads its task from: up to size bytes into buffer,
// answering how many, 0 at the end, negative on an error.
using InputSource = std::function<long long(char *buffer, std::size_t size)>;

// Lines and counted bytes from an input source, read ahead in blocks.
class InputReader {
 public:
  explicit InputReader(const InputSource &source) : mSource(source) {}

  bool Line(std::string &line) {
    std::size_t end = 0;
    while ((end = mAhead.find('\n')) == std::string::npos) {
      if (!More()) {
        return false;
      }
    }
    line.assign(mAhead, 0, end);
    mAhead.erase(0, end + 1);
    return true;
  }

  // What was read ahead first, then the rest straight into out.
  bool Bytes(std::size_t size, std::string &out) {
    const std::size_t taken = std::min(size, mAhead.size());
    out.assign(mAhead, 0, taken);
    mAhead.erase(0, taken);
    out.resize(size);
    for (std::size_t done = taken; done < size;) {
      const long long got = mSource(out.data() + done, size - done);
      if (got <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

  // Up to size bytes into out: what was read ahead first, else one read of
  // the source; 0 at its end.
  std::size_t Some(char *out, std::size_t size) {
    if (!mAhead.empty()) {
      const std::size_t taken = std::min(size, mAhead.size());
      mAhead.copy(out, taken);
      mAhead.erase(0, taken);
      return taken;
    }
    const long long got = mSource(out, size);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  bool More() {
    char buffer[4096];
    const long long got = mSource(buffer, sizeof buffer);
    if (got <= 0) {
      return false;
    }
    mAhead.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  const InputSource &mSource;
  std::string mAhead;
};

// Whole decimal numbers, each within its type, one blank apart, and nothing
// else in the text.
template <typename... Numbers>
bool ParseNumbers(std::string_view text, Numbers &...numbers) {
  const char *at = text.data();
  const char *const end = text.data() + text.size();
  bool first = true;
  const auto one = [&at, end, &first](auto &number) {
    if (!first && (at == end || *at++ != ' ')) {
      return false;
    }
    first = false;
    // from_chars takes a minus sign for a signed type and leading zeros:
    // the protocol has neither.
    if (at == end || *at < '0' || *at > '9' ||
        (*at == '0' && end - at > 1 && at[1] >= '0' && at[1] <= '9')) {
      return false;
    }
    const auto [next, failure] = std::from_chars(at, end, number);
    at = next;
    return failure == std::errc();
  };
  return (one(numbers) && ...) && at == end;
}

// A line of the given kind: its first word, then its numbers.
template <typename... Numbers>
bool ParseLine(std::string_view line, std::string_view kind, Numbers &...numbers) {
  return line.substr(0, kind.size()) == kind && ParseNumbers(line.substr(kind.size()), numbers...);
}

// "KIND SIZE", then SIZE bytes.
inline bool ReadCounted(InputReader &in, std::string_view kind, std::string &bytes) {
  std::string line;
  std::size_t size = 0;
  return in.Line(line) && ParseLine(line, kind, size) && in.Bytes(size, bytes);
}

}  // namespace standin
