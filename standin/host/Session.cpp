/*
 * Loads a module, reads what it says of itself, then runs searches on its instances and judges
 * each result against the bins the host holds. A session comes only from Open, which resolves the
 * property indices that the later methods deliver to. NewActor enters an instance in mActors under
 * its reference, and Configure keeps the media type there in step. Find and Trigger both end in
 * TriggerFor, which reads what was published during the trigger and turns it into a sound or a
 * faulty Lookup.
 */
#include "Session.h"

#include <algorithm>

#include "ExpectedRecord.h"
#include "Quoting.h"

namespace standin {

namespace {

// The first handler slot the record leaves as the host filled it, or null
// where the stand-in cannot go without it (the property text). why says which.
const char *UnsetHandler(const ActorInfo &record, const char *&why) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
  for (std::size_t index = 0; index < kSlotCount; ++index) {
    if (kSlots[index].mRole != SlotRole::kHandler) {
      continue;
    }
    const uint8_t *slot = bytes + SlotOffset(index);
    bool null = true;
    bool filled = true;
    for (std::size_t i = 0; i < sizeof(void *); ++i) {
      // Byte by byte over the whole pointer: a single byte that differs from the fill is enough
      // for the slot to count as written.
      null = null && slot[i] == 0;
      filled = filled && slot[i] == Module::kRecordFill;
    }
    // A null slot passes at every index but 0.
    if (filled || (null && index == 0)) {
      why = filled ? "GetActorInfo leaves its slot in the record unwritten"
                   : "its slot in the record is null";
      return kSlots[index].mHandler;
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Session> Session::Open(const std::string &modulePath, std::string &error,
                                       bool requireHandlers) {
  // The constructor is private, out of reach of std::make_unique.
  std::unique_ptr<Session> session(new Session());
  session->mModulePath = modulePath;
  // The file's bytes before and after the loader read them: what they were
  // is what every other process that loads the module for this one (a
  // check's workers) must find.
  const auto before = FingerprintOf(modulePath);
  session->mModule = Module::Load(modulePath, error);
  if (!session->mModule) {
    return nullptr;
  }
  const auto after = FingerprintOf(modulePath);
  // A fingerprint that could not be taken counts as a change, since nothing then shows that the
  // file stayed the same.
  if (!before || !after || *before != *after) {
    error = "the module " + AsWritten(modulePath) + " changed while it was loaded";
    return nullptr;
  }
  session->mModuleFile = *after;
  const char *why = nullptr;
  if (const char *unset =
          requireHandlers ? UnsetHandler(session->mModule->Record(), why) : nullptr) {
    error = "module " + AsWritten(modulePath) + " has no " + unset + " handler: " + why;
    return nullptr;
  }
  // The self-description needs no instance data: ask an uncreated instance.
  Instance probe(session->mHost, session->mModule->Record(), 0);
  // The first call to a handler here, so it follows the slot check: with requireHandlers, an unset
  // slot has been reported by now instead of called.
  auto properties = ParsePropertyText(probe.GetPropertyText(), error);
  if (!properties) {
    return nullptr;
  }
  auto resolved = ResolveProperties(*properties, error);
  if (!resolved) {
    return nullptr;
  }
  // Moved only now, because ResolveProperties still had to read the list.
  session->mProperties = std::move(*properties);
  session->mResolved = *resolved;
  // A publication to any other output is the module's fault.
  session->mHost.SetOutputCount(static_cast<int32_t>(
      std::count_if(session->mProperties.begin(), session->mProperties.end(),
                    [](const PropertyDef &property) { return !property.mInput; })));
  // A value the module gives no label for gets no entry, and fault messages then show its number.
  for (int value = 1; value <= kMediaValueCount; ++value) {
    if (auto label = probe.FormatInputValue(kPropertyKindInput, resolved->mMediaType, value)) {
      session->mWords[value] = *label;
    }
  }
  session->mHost.ClearRecords();
  return session;
}

// False for an unknown input or a bound that is not a number. Use neither result then: minimum is
// parsed first and may be set although maximum failed.
bool Session::Range(const std::string &input, long &minimum, long &maximum) const {
  const PropertyDef *property = FindProperty(mProperties, true, input);
  return property != nullptr && ParseLong(property->mMinimum, minimum) &&
         ParseLong(property->mMaximum, maximum);
}

// Clearing first matters for a media type missing from the new bins, which would otherwise keep
// its old names.
void Session::LoadBins(const standin::Bins &bins) {
  mHost.ClearBins();
  for (const auto &[media, names] : bins.mByMedia) {
    mHost.SetBins(HostMediaCode(media), names);
  }
}

void Session::LendBins(const standin::Bins &bins) {
  mHost.ClearBins();
  for (const auto &[media, names] : bins.mByMedia) {
    mHost.LendBins(HostMediaCode(media), names);
  }
}

std::unique_ptr<Instance> Session::NewActor() {
  // Publications are told apart by this reference; counting from 0x100 keeps it clear of the
  // probe's 0.
  const uint32_t ref = mNextRef++;
  auto actor = std::make_unique<Instance>(mHost, mModule->Record(), ref);
  actor->CreateActorData();
  // The same defaults the loop below delivers, so the session's picture of the instance is right
  // before its first trigger.
  mActors[ref] = {static_cast<int32_t>(mResolved.mDefaultBinNumber),
                  static_cast<int>(mResolved.mDefaultMedia)};
  long value = 0;
  for (const PropertyDef &property : mProperties) {
    if (!property.mInput || property.mFormat == "trig") {
      continue;  // outputs are the actor's; a trigger's value starts a search
    }
    // A string default is delivered even when empty; a numeric one that does not parse is skipped,
    // leaving that input as CreateActorData set it.
    if (property.mType == "string") {
      actor->ApplyName(property.mDefault, property.mIndex);
    } else if (ParseLong(property.mDefault, value)) {
      actor->ApplyInt(property.mIndex, static_cast<int32_t>(value),
                      property.mType == "bool" ? kValueTypeBool : kValueTypeInt);
    }
  }
  return actor;
}

void Session::Configure(Instance &actor, const SearchSettings &search) {
  if (search.mMedia) {
    actor.ApplyInt(mResolved.mMediaType, *search.mMedia);
    // Must follow every media type delivered, or PublicationFault would count the bins of the
    // wrong one. The other two settings play no part in judging and are not kept.
    mActors[actor.PropertiesRef()].mMedia = *search.mMedia;
  }
  if (search.mDelimited) {
    actor.ApplyInt(mResolved.mDelimited, *search.mDelimited ? 1 : 0, kValueTypeBool);
  }
  if (search.mDelimiter) {
    actor.ApplyInt(mResolved.mDelimiter, *search.mDelimiter);
  }
}

// Looks at the announced defaults, not at earlier Configure calls, so it describes an instance
// configured once since NewActor.
EffectiveSearch Session::Effective(const SearchSettings &search) const {
  return {search.mMedia.value_or(static_cast<int>(mResolved.mDefaultMedia)),
          search.mDelimited.value_or(mResolved.mDefaultDelimited != 0),
          search.mDelimiter.value_or(static_cast<int>(mResolved.mDefaultDelimiter))};
}

Lookup Session::Find(Instance &actor, const std::string &name) {
  // The name goes first, since the trigger searches with whatever name the input holds at that
  // moment.
  actor.ApplyName(name, mResolved.mName);
  return TriggerFor(actor, name);
}

Lookup Session::Trigger(Instance &actor) {
  // The name read back serves only the fault message.
  return TriggerFor(actor, actor.StringText(mResolved.mName));
}

Lookup Session::TriggerFor(Instance &actor, const std::string &name) {
  // Taken before the trigger is delivered, so that it marks where this trigger's publications
  // begin.
  const std::size_t before = mHost.Published().size();
  actor.ApplyInt(mResolved.mTrigger, 1, kValueTypeBool);
  const TriggerPublications published = ReadPublications(
      mHost.Published(), before, actor.PropertiesRef(), mResolved.mBinNumber, mResolved.mFound);
  // Long sessions (a check of a large show) need not keep every publication.
  mHost.ForgetPublished(before);
  ActorState &state = mActors[actor.PropertiesRef()];
  // The output holds what was published, sound or not, as the host's would.
  if (published.mBinNumber) {
    state.mBinNumberOutput = published.mBin;
  }
  if (std::string fault = PublicationFault(published, state.mMedia, name); !fault.empty()) {
    return Lookup::Faulty(std::move(fault));
  }
  // With no bin published, the output keeps its earlier value: a trigger publishing 3 gives
  // matched, 3, 3, and a following one without a match gives unmatched, 0, 3.
  return Lookup::Of({published.mBinNumber, published.mBin, state.mBinNumberOutput});
}

TriggerPublications ReadPublications(const std::vector<Publication> &published, std::size_t from,
                                     uint32_t propertiesRef, int32_t binOutput,
                                     int32_t foundOutput) {
  TriggerPublications read;
  // Needs from to be at most the size, or the unsigned subtraction wraps.
  read.mCount = published.size() - from;
  // Later publications overwrite earlier ones: bins 3 and then 5 read as 5. A found trigger with
  // payload 0 is ignored.
  for (std::size_t i = from; i < published.size(); ++i) {
    if (published[i].mPropertiesRef == propertiesRef && published[i].mOutput == binOutput) {
      read.mBinNumber = true;
      read.mBin = published[i].mPayload;
    }
    if (published[i].mPropertiesRef == propertiesRef && published[i].mOutput == foundOutput &&
        published[i].mPayload != 0) {
      read.mFound = true;
    }
  }
  // Stricter than the flags above: order, types and a payload of exactly 1 count, and a third
  // publication, even by another instance, rules it out.
  if (read.mCount == 2) {
    const Publication &bin = published[from];
    const Publication &found = published[from + 1];
    read.mAsExpected = bin.mPropertiesRef == propertiesRef && bin.mOutput == binOutput &&
                       bin.mType == kValueTypeInt && found.mPropertiesRef == propertiesRef &&
                       found.mOutput == foundOutput && found.mType == kValueTypeBool &&
                       found.mPayload == 1;
  }
  return read;
}

std::string Session::PublicationFault(const TriggerPublications &published, int media,
                                      const std::string &name) const {
  const std::size_t count = Bins(media).size();
  std::string what;
  // Bins count from 1: with three held, 1 to 3 pass while 0 and 4 are faults, and with none held
  // every number is. Testing below 1 first keeps a negative number from the unsigned cast. This
  // check precedes the found trigger's, so a bin out of range is reported as such even when both
  // are wrong.
  if (published.mBinNumber &&
      (published.mBin < 1 || static_cast<std::size_t>(published.mBin) > count)) {
    const auto word = mWords.find(media);
    what = "published bin " + std::to_string(published.mBin) + ", but the show holds " +
           (count == 0 ? "no" : std::to_string(count)) + " " +
           (word != mWords.end() ? EscapedText(word->second) : std::to_string(media)) +
           (count == 1 ? " bin" : " bins");
  } else if (published.mBinNumber && !published.mFound) {
    what = "published bin " + std::to_string(published.mBin) + " without its found trigger";
  } else if (!published.mBinNumber && published.mFound) {
    what = "fired its found trigger without publishing a bin number";
  } else {
    // Either both came or neither did, and neither simply means no match. mAsExpected is not
    // consulted here.
    return {};
  }
  return "the module's trigger for " + ShowName(name) + " " + what;
}

}  // namespace standin
