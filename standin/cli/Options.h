// What the command line's parser leaves to check: unknown commands and
// options named as such, empty values, and numbers within their ranges.
#pragma once

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "Quoting.h"

namespace standin {

// False after naming the command or option when argv's first argument is
// neither a command nor --help or --version.
bool KnownCommand(const CLI::App &app, int argc, char **argv);

// The parser's message, as one line; an option given twice is named as
// such, in the program's words.
std::string ParseErrorText(const CLI::App &app, const CLI::ParseError &error);

// The arguments after the first "--" that follows the command: names,
// whatever they begin with, never options. The parser gets the arguments
// before it (argc is cut there); the "--" and what follows are returned.
std::vector<std::string> SplitOperands(int &argc, char **argv);

// The options whose value "-" reads standard input. Standard input can be
// read once, so at most one of them may be given it.
inline constexpr const char *kInputOptions[] = {"--bins", "--cues", "--msc", "--asc"};

// False after printing the first fault: an argument the command does not
// take, an option given an empty value, standard input given to two
// options, find without a name. operands are the names after "--".
bool OptionsAreSound(const CLI::App &command, const std::vector<std::string> &operands);

// The one rule for a number in an option's value: decimal digits alone (no
// sign, no blank), from minimum to maximum. False when the text is not one.
template <typename Number>
bool ReadWholeNumber(const std::string &text, Number minimum, Number maximum, Number &out) {
  Number number{};
  const char *end = text.data() + text.size();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const auto [at, failure] = std::from_chars(text.data(), end, number);
  if (failure != std::errc() || at != end || number < minimum || number > maximum) {
    return false;
  }
  out = number;
  return true;
}

// A whole decimal number from minimum to maximum, or false after naming
// the option and the range.
template <typename Number>
bool ParseWholeNumber(const char *option, const std::string &text, Number minimum, Number maximum,
                      Number &out) {
  if (!ReadWholeNumber(text, minimum, maximum, out)) {
    std::cerr << "standin: " << option << " " << ShowName(text) << " is not a whole number from "
              << minimum << " to " << maximum << "\n";
    return false;
  }
  return true;
}

}  // namespace standin
