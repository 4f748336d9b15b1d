// standin describe: the actor's identity, area size, and its properties as
// the host reads them, each with its help text.
#include <cstdio>
#include <iostream>

#include "Exports.h"
#include "Quoting.h"
#include "Show.h"

namespace standin {

namespace {

std::string FourChars(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    text += static_cast<char>((code >> shift) & 0xFF);
  }
  return text;
}

// The help buffer describe hands over: room for the longest help text.
constexpr uint32_t kHelpBufferBytes = 1024;

// The help text for a kind and index, up to its NUL.
std::string HelpOf(Instance &actor, uint8_t kind, uint16_t index) {
  const std::string buffer = actor.GetHelpText(kind, index, kHelpBufferBytes, 0);
  return {buffer.c_str()};
}

// A help text indented by eight, its empty lines left empty.
void PrintHelp(const std::string &help) {
  std::size_t start = 0;
  while (start <= help.size()) {
    const std::size_t end = help.find('\n', start);
    const std::string line = help.substr(start, end == std::string::npos ? end : end - start);
    std::cout << (line.empty() ? "" : "        ") << EscapedText(line) << "\n";
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
}

void PrintIdentity(Session &session, Instance &actor) {
  const ActorInfo &record = session.GetModule().Record();
  const AreaSize size = actor.GetActorAreaSize();
  // Every text here is the module's, or the user's path: escaped as any.
  std::cout << "actor     "
            << (record.mActorName != nullptr ? EscapedText(record.mActorName) : "(none)") << "\n"
            << "category  '" << EscapedText(FourChars(record.mCategory)) << "'\n"
            << "class     '" << EscapedText(FourChars(record.mClassID)) << "'\n"
            << "module    " << AsWritten(session.ModulePath()) << "\n";
  // A Windows module carries a version resource, an ELF module a version
  // note with the commit; either is read back from the file.
  const ModuleFileVersionInfo fileVersion = ModuleFileVersion(session.ModulePath());
  if (!fileVersion.mVersion.empty()) {
    std::cout << "version   " << fileVersion.mVersion << "\n";
    if (!fileVersion.mCommit.empty()) {
      // The resource's text is the file's: escaped, as it cannot be trusted.
      std::cout << "commit    " << EscapedText(fileVersion.mCommit) << "\n";
    }
  } else if (const auto note = ReadVersionNote(session.ModulePath())) {
    // The note's bytes are the file's: escaped, as they cannot be trusted.
    std::cout << "version   " << EscapedText(note->mVersion) << "\n"
              << "commit    " << EscapedText(note->mCommit) << "\n";
  }
  std::cout << "area      " << size.mFirst << " x " << size.mSecond << "\n\n";
}

void PrintProperty(const Session &session, Instance &actor, const PropertyDef &p) {
  char row[256];
  const std::string where = std::string(p.mInput ? "in " : "out ") + std::to_string(p.mIndex);
  // Appended, not "\"" + text: g++ 12 warns of that at -O3 (-Wrestrict).
  std::string identifier = "\"";
  identifier += EscapedText(p.mIdentifier);
  identifier += '"';
  std::snprintf(row, sizeof row, "%-9s %-11s %-6s %-7s %-8s %-4s %-4s %s\n", where.c_str(),
                EscapedText(p.mName).c_str(), identifier.c_str(), EscapedText(p.mType).c_str(),
                EscapedText(p.mFormat).c_str(), EscapedText(p.mMinimum).c_str(),
                EscapedText(p.mMaximum).c_str(),
                p.mDefault.empty() ? "(empty)" : EscapedText(p.mDefault).c_str());
  std::cout << row;
  if (p.mInput && p.mFormat == "propdef") {
    std::string labels;
    for (const auto &[value, word] : session.Words()) {
      labels += (labels.empty() ? "" : ", ") + std::to_string(value) + " " + EscapedText(word);
    }
    std::cout << "        values: " << labels << "\n";
  }
  PrintHelp(HelpOf(actor, p.mInput ? uint8_t{kPropertyKindInput} : kPropertyKindOutput, p.mIndex));
}

}  // namespace

int RunDescribe(const CommonOptions &common) {
  auto session = OpenSession(common);
  if (!session) {
    return kExitError;
  }
  auto actor = session->NewActor();
  PrintIdentity(*session, *actor);
  std::cout << "The actor\n";
  PrintHelp(HelpOf(*actor, kPropertyKindActor, 0));
  std::cout << "\n";
  char row[256];
  std::snprintf(row, sizeof row, "%-9s %-11s %-6s %-7s %-8s %-4s %-4s %s\n", "property", "name",
                "id", "type", "format", "min", "max", "default");
  std::cout << row;
  for (const PropertyDef &property : session->Properties()) {
    PrintProperty(*session, *actor, property);
  }
  actor->DisposeActorData();
  return 0;
}

}  // namespace standin
