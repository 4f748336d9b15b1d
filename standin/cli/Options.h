// What the command line's parser leaves to check: unknown commands and
// options named as such, empty values, and numbers within their ranges.
#pragma once

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <string>

namespace standin {

// False after naming the command or option when argv's first argument is
// neither a command nor --help or --version.
bool KnownCommand(const CLI::App &app, int argc, char **argv);

// The parser's message, as one line.
std::string ParseErrorText(const CLI::ParseError &error);

// False after printing the first fault: an argument the command does not
// take, an option given an empty value, find without a name.
bool OptionsAreSound(const CLI::App &command);

// A whole decimal number from minimum to maximum, or false after naming
// the option and the range.
template <typename Number>
bool ParseWholeNumber(const char *option, const std::string &text, Number minimum, Number maximum,
                      Number &out) {
  Number number{};
  const char *end = text.data() + text.size();
  const auto [at, failure] = std::from_chars(text.data(), end, number);
  if (text.empty() || text[0] == '-' || failure != std::errc() || at != end || number < minimum ||
      number > maximum) {
    std::cerr << "standin: " << option << " \"" << text << "\" is not a whole number from "
              << minimum << " to " << maximum << "\n";
    return false;
  }
  out = number;
  return true;
}

}  // namespace standin
