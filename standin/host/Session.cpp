#include "Session.h"

#include <cstdlib>

namespace standin {

namespace {

bool ParseLong(const std::string &text, long &value) {
  if (text.empty()) {
    return false;
  }
  char *end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

}  // namespace

std::unique_ptr<Session> Session::Open(const std::string &modulePath, std::string &error) {
  std::unique_ptr<Session> session(new Session());
  session->mModulePath = modulePath;
  session->mModule = Module::Load(modulePath, error);
  if (!session->mModule) {
    return nullptr;
  }
  // The self-description needs no instance data: ask an uncreated instance.
  Instance probe(session->mHost, session->mModule->Record(), 0);
  auto properties = ParsePropertyText(probe.GetPropertyText(), error);
  if (!properties) {
    return nullptr;
  }
  session->mProperties = std::move(*properties);
  for (int value = 1; value <= 5; ++value) {
    if (auto label = probe.FormatInputValue(kPropertyKindInput, tarvock::kInMediaType, value)) {
      session->mWords[value] = *label;
    }
  }
  session->mHost.ClearRecords();
  return session;
}

long Session::InputDefault(const char *name, long fallback) const {
  const PropertyDef *property = FindProperty(mProperties, true, name);
  long value = 0;
  return property != nullptr && ParseLong(property->mDefault, value) ? value : fallback;
}

bool Session::Range(const std::string &input, long &minimum, long &maximum) const {
  const PropertyDef *property = FindProperty(mProperties, true, input);
  return property != nullptr && ParseLong(property->mMinimum, minimum) &&
         ParseLong(property->mMaximum, maximum);
}

void Session::LoadBins(const Bins &bins) {
  mHost.ClearBins();
  for (const auto &[media, names] : bins.mByMedia) {
    mHost.SetBins(HostMediaCode(media), names);
  }
}

std::unique_ptr<Instance> Session::NewActor() {
  const uint32_t ref = mNextRef++;
  auto actor = std::make_unique<Instance>(mHost, mModule->Record(), ref);
  actor->CreateActorData();
  long value = 0;
  for (const PropertyDef &property : mProperties) {
    if (!property.mInput) {
      if (property.mName == "bin_number" && ParseLong(property.mDefault, value)) {
        mBinNumberOutput[ref] = static_cast<int32_t>(value);
      }
      continue;
    }
    if (property.mFormat == "trig") {
      continue;  // a trigger's value starts a search; it has nothing to set
    }
    if (property.mType == "string") {
      actor->ApplyName(property.mDefault, property.mIndex);
    } else if (ParseLong(property.mDefault, value)) {
      actor->ApplyInt(property.mIndex, static_cast<int32_t>(value),
                      property.mType == "bool" ? kValueTypeBool : kValueTypeInt);
    }
  }
  return actor;
}

uint16_t Session::InputIndex(const char *name, uint16_t fallback) const {
  const PropertyDef *property = FindProperty(mProperties, true, name);
  return property != nullptr ? property->mIndex : fallback;
}

void Session::Configure(Instance &actor, int media, int delimited, long delimiter) const {
  if (media > 0) {
    actor.ApplyInt(InputIndex("media_type", tarvock::kInMediaType), media);
  }
  if (delimited >= 0) {
    actor.ApplyInt(InputIndex("delimited", tarvock::kInDelimited), delimited, kValueTypeBool);
  }
  if (delimiter >= 0) {
    actor.ApplyInt(InputIndex("delimiter", tarvock::kInDelimiter), static_cast<int32_t>(delimiter));
  }
}

Lookup Session::Find(Instance &actor, const std::string &name) {
  actor.ApplyName(name, InputIndex("name", tarvock::kInName));
  return Trigger(actor);
}

Lookup Session::Trigger(Instance &actor) {
  const PropertyDef *binNumber = FindProperty(mProperties, false, "bin_number");
  const std::size_t before = mHost.mPublished.size();
  actor.ApplyInt(InputIndex("trigger", tarvock::kInTrigger), 1, kValueTypeBool);
  const int32_t binOutput = binNumber != nullptr ? binNumber->mIndex : tarvock::kOutBinNumber;
  Lookup lookup;
  for (std::size_t i = before; i < mHost.mPublished.size(); ++i) {
    const Publication &published = mHost.mPublished[i];
    if (published.mPropertiesRef == actor.PropertiesRef() && published.mOutput == binOutput) {
      lookup.mMatched = true;
      lookup.mBin = published.mPayload;
      mBinNumberOutput[actor.PropertiesRef()] = published.mPayload;
    }
  }
  // Long sessions (a check of a large show) need not keep every publication.
  mHost.mPublished.resize(before);
  lookup.mBinNumberOutput = mBinNumberOutput[actor.PropertiesRef()];
  return lookup;
}

}  // namespace standin
