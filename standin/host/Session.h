// A loaded actor with its stand-in host, as the command line and the tools
// use it: the module, the properties its text announces, its media words,
// and instances that start from the announced defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Host.h"
#include "Instance.h"
#include "Media.h"
#include "Module.h"
#include "ModuleFile.h"
#include "Properties.h"

namespace standin {

// What one trigger of one instance published, read from the host's
// publications: whether a bin number came, the last one, and whether the
// trigger published exactly what the host expects (the bin number as an
// integer, then the found trigger on, both of that instance).
struct TriggerPublications {
  std::size_t mCount = 0;  // publications of any instance
  bool mBinNumber = false;
  int32_t mBin = 0;
  bool mFound = false;  // the found trigger, on, of that instance
  bool mAsExpected = false;
};
TriggerPublications ReadPublications(const std::vector<Publication> &published, std::size_t from,
                                     uint32_t propertiesRef, int32_t binOutput,
                                     int32_t foundOutput);

// What one trigger published, when it is sound: a bin the show holds, or
// no bin number at all.
struct Answer {
  bool mMatched = false;         // a bin number was published
  int32_t mBin = 0;              // the bin published, when matched
  int32_t mBinNumberOutput = 0;  // the bin_number output as it stands afterwards
  // The bin published, 0 for none.
  int32_t BinOrNone() const { return mMatched ? mBin : 0; }
};

// One trigger's outcome: a sound answer, or what is wrong with what the
// module published (a bin number outside the show, a bin number without the
// found trigger, the found trigger without a bin number). The answer is
// reached only through Sound(), so that no caller can take a fault for one.
class Lookup {
 public:
  static Lookup Of(const Answer &answer) { return Lookup(answer, {}); }
  static Lookup Faulty(std::string fault) { return Lookup({}, std::move(fault)); }
  // The answer, or null when the module's publication was at fault.
  const Answer *Sound() const { return mFault.empty() ? &mAnswer : nullptr; }
  // The fault as a message that names what was published and how many bins
  // the show holds; empty when the answer is sound.
  const std::string &Fault() const { return mFault; }

 private:
  Lookup(const Answer &answer, std::string fault) : mAnswer(answer), mFault(std::move(fault)) {}
  Answer mAnswer;
  std::string mFault;
};

// Search settings to deliver to an instance: each one not given leaves its
// input as it stands.
struct SearchSettings {
  std::optional<int> mMedia;  // a media type value
  std::optional<bool> mDelimited;
  std::optional<int> mDelimiter;  // a character's code
};

// The settings an instance searches with once some are delivered: those
// given, else the defaults the property text announces.
struct EffectiveSearch {
  int mMedia = 0;
  bool mDelimited = false;
  int mDelimiter = 0;
};

class Session {
 public:
  // Null with a message in error when the module does not load, its
  // property text does not parse, or it lacks an input or output the
  // stand-in host delivers or reads.
  // With requireHandlers, a handler slot that GetActorInfo left null or as
  // the host filled it is an error that names it, rather than a call that
  // crashes (the validator calls them to see what happens).
  static std::unique_ptr<Session> Open(const std::string &modulePath, std::string &error,
                                       bool requireHandlers = false);

  Host &GetHost() { return mHost; }
  const Host &GetHost() const { return mHost; }
  Module &GetModule() { return *mModule; }
  const std::vector<PropertyDef> &Properties() const { return mProperties; }
  // The property indices and defaults, resolved when the session opened.
  const ActorProperties &Resolved() const { return mResolved; }
  const MediaWords &Words() const { return mWords; }
  const std::string &ModulePath() const { return mModulePath; }
  // The module file as it stood when it was loaded.
  const FileFingerprint &ModuleFile() const { return mModuleFile; }

  // The property's value range from the text, when both bounds are numbers.
  bool Range(const std::string &input, long &minimum, long &maximum) const;

  void LoadBins(const standin::Bins &bins);
  // The same without a copy of the names: the bins must stay where they are,
  // unchanged, while the session holds them (Host::LendBins).
  void LendBins(const standin::Bins &bins);
  // The bin names the host holds for a media type value, in its order.
  const std::vector<std::string> &Bins(int media) const { return mHost.Bins(HostMediaCode(media)); }

  // A created instance that has received every input's default value from
  // the property text, as the host delivers them (triggers excepted).
  std::unique_ptr<Instance> NewActor();

  // Delivers the settings given to their inputs. The media type delivered
  // is the one the instance's lookups are judged against.
  void Configure(Instance &actor, const SearchSettings &search);
  // What an instance searches with after Configure(search).
  EffectiveSearch Effective(const SearchSettings &search) const;

  // Delivers the name and a trigger; reads what the actor published and
  // judges it against the bins of the instance's media type.
  Lookup Find(Instance &actor, const std::string &name);
  // Delivers a trigger alone, on the name the actor holds; reads and judges
  // the same.
  Lookup Trigger(Instance &actor);

 private:
  // What the session knows of an instance between triggers.
  struct ActorState {
    int32_t mBinNumberOutput = 0;  // from the default on
    int mMedia = 0;                // the media type its lookups search
  };
  Session() = default;
  Lookup TriggerFor(Instance &actor, const std::string &name);
  // What is wrong with what the trigger for name published, for the bins
  // of the media type searched; empty when it is sound.
  std::string PublicationFault(const TriggerPublications &published, int media,
                               const std::string &name) const;
  Host mHost;
  std::unique_ptr<Module> mModule;
  std::string mModulePath;
  FileFingerprint mModuleFile;
  std::vector<PropertyDef> mProperties;
  ActorProperties mResolved;
  MediaWords mWords;
  uint32_t mNextRef = 0x100;
  std::map<uint32_t, ActorState> mActors;  // by instance
};

}  // namespace standin
