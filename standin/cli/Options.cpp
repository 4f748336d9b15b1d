/*
 * Checks the command line on both sides of the CLI11 parse and words the first fault found.
 * KnownCommand and SplitOperands work on the raw arguments, the second shortening argc so that the
 * parser stops before "--". ParseErrorText and OptionsAreSound read what the parser has collected,
 * so they belong after it, and OptionsAreSound also takes the names that SplitOperands returned.
 */
#include "Options.h"

#include "Quoting.h"

namespace standin {

namespace {

std::string CommandList(const CLI::App &app) {
  std::string list;
  // The filter makes CLI11 answer with the declared commands; without one it answers with those
  // the parse has met, and before a parse there are none.
  const auto commands = app.get_subcommands([](const CLI::App *) { return true; });
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // Three commands read "a, b or c"; a lone one is first as well as last and gets no "or".
    list += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
  }
  return list;
}

}  // namespace

bool KnownCommand(const CLI::App &app, int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "standin: a command is required: " << CommandList(app) << " (--help for more)\n";
    return false;
  }
  // "--media=" is an empty value, not a request for the next argument.
  for (int i = 1; i < argc && std::string(argv[i]) != "--"; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--", 0) == 0 && argument.size() > 3 && argument.back() == '=') {
      std::cerr << "standin: " << EscapedText(argument.substr(0, argument.size() - 1))
                << " is given an empty value\n";
      return false;
    }
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "--version") {
    return true;
  }
  if (first.rfind('-', 0) == 0) {
    std::cerr << "standin: unknown option " << EscapedText(first) << " before the command\n";
    return false;
  }
  try {
    app.get_subcommand(first);
  } catch (const CLI::OptionNotFound &) {
    std::cerr << "standin: unknown command " << ShowName(first)
              << " (commands: " << CommandList(app) << ")\n";
    return false;
  }
  return true;
}

namespace {

// An option that takes a value and was given more than once, in the
// program's words ("--msc is given twice"); empty when there is none.
std::string RepeatedOption(const CLI::App &app) {
  for (const CLI::App *command : app.get_subcommands()) {
    for (const CLI::Option *option : command->get_options()) {
      const std::size_t count = option->count();
      // Positional names may repeat, and a type size of 0 marks a flag, which takes no value.
      if (option->get_positional() || option->get_type_size() == 0 || count < 2) {
        continue;
      }
      return option->get_name() + " is given " +
             (count == 2 ? std::string("twice") : std::to_string(count) + " times");
    }
  }
  return {};
}

}  // namespace

std::string ParseErrorText(const CLI::App &app, const CLI::ParseError &error) {
  if (std::string repeated = RepeatedOption(app); !repeated.empty()) {
    return repeated;
  }
  std::string text = error.what();
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  // The parser quotes the arguments it was given: they are escaped as any.
  return EscapedText(text);
}

std::vector<std::string> SplitOperands(int &argc, char **argv) {
  // Starts at 2, after the command. For "standin find -- -x y" argc is 5 and "--" is at 2: the
  // operands are "-x" and "y", and argc becomes 2. A later "--" is an operand like the rest.
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      std::vector<std::string> operands(argv + i + 1, argv + argc);
      argc = i;
      return operands;
    }
  }
  return {};
}

namespace {

// At most one option reads standard input.
bool OneReaderOfInput(const CLI::App &command) {
  std::string reader;
  for (const char *name : kInputOptions) {
    const CLI::Option *option = command.get_option_no_throw(name);
    // A command may lack some of these options, hence the null test. The count is tested before
    // front() because an option that was not given has no results.
    if (option == nullptr || option->count() == 0 || option->results().front() != "-") {
      continue;
    }
    if (!reader.empty()) {
      std::cerr << "standin: " << reader << " and " << name
                << " both read standard input (\"-\"), which can be read once: give one of "
                   "them a file\n";
      return false;
    }
    reader = name;
  }
  return true;
}

}  // namespace

bool OptionsAreSound(const CLI::App &command, const std::vector<std::string> &operands) {
  const std::vector<std::string> extras = command.remaining();
  if (!extras.empty()) {
    const std::string &extra = extras.front();
    // A lone "-" is an argument, not an option. From "--foo=bar" only "--foo" is named.
    if (extra.size() > 1 && extra[0] == '-') {
      const std::string option = extra.substr(0, extra.find('='));
      std::cerr << "standin: unknown option " << EscapedText(option) << " for "
                << command.get_name() << "\n";
    } else {
      std::cerr << "standin: " << command.get_name() << " takes no argument " << ShowName(extra)
                << "\n";
    }
    return false;
  }
  const bool takesNames = command.get_option_no_throw("names") != nullptr;
  if (!takesNames && !operands.empty()) {
    std::cerr << "standin: " << command.get_name() << " takes no argument "
              << ShowName(operands.front()) << "\n";
    return false;
  }
  // KnownCommand catches "--media=" in the raw arguments; this catches an empty argument that
  // stands on its own, as in --media "". Positional names are passed over.
  for (const CLI::Option *option : command.get_options()) {
    if (option->get_positional() || option->count() == 0) {
      continue;
    }
    for (const std::string &value : option->results()) {
      if (value.empty()) {
        std::cerr << "standin: " << option->get_name() << " is given an empty value\n";
        return false;
      }
    }
  }
  if (!OneReaderOfInput(command)) {
    return false;
  }
  // Names can come from the parser, from after "--" or from a file, so it is a fault only when all
  // of these are missing.
  if (takesNames && command.count("names") == 0 && operands.empty() &&
      command.count("--cues") == 0 && command.count("--msc") == 0 && command.count("--asc") == 0) {
    std::cerr << "standin: find takes one NAME or more, --cues FILE, --msc FILE or --asc FILE, to "
                 "look up\n";
    return false;
  }
  return true;
}

}  // namespace standin
