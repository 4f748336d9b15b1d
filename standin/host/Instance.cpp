#include "Instance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <cxxabi.h>
#endif

#include "ModuleCall.h"
#include "StartedProcesses.h"

namespace standin {

namespace {

constexpr std::size_t kStringHeader = offsetof(HostString, mText);
constexpr uint8_t kStringHeaderFill = 0x5A;

// The one field of its record a handler may write.
constexpr std::size_t kDataAt = offsetof(ActorInfo, mActorDataPtr);
constexpr std::size_t kDataEnd = kDataAt + sizeof(void *);

}  // namespace

Instance::Instance(Host &host, const ActorInfo &record, uint32_t propertiesRef)
    : mHost(host),
      mInfo(sizeof(ActorInfo), 0, "the actor record", alignof(ActorInfo)),
      mValue(sizeof(Value), kHostFill, "the value record", alignof(Value)) {
  std::memcpy(mInfo.data(), &record, sizeof record);
  Info()->mPropertiesRef = propertiesRef;
  mHost.Watch(&mInfo);
  mHost.Watch(&mValue);
}

Instance::~Instance() {
  if (mCreated) {
    DisposeActorData();
  }
  mHost.Unwatch(&mInfo);
  mHost.Unwatch(&mValue);
  for (const auto &[index, string] : mStrings) {
    if (string) {
      mHost.Unwatch(string.get());
    }
  }
}

template <typename Call>
void Instance::Run(const char *handler, Call &&call) {
  uint8_t before[sizeof(ActorInfo)];
  std::memcpy(before, mInfo.data(), sizeof before);
  {
    const ModuleCall named(handler);
    const Host::Serving outer = mHost.SwapServing({this, PropertiesRef()});
#if defined(__GLIBC__)
    // pthread_exit unwinds the thread (an unwinding with no C++ type), and a
    // handler that is not noexcept may throw: either would end the program
    // in the C library's or the runtime's abort, blamed on itself. Named,
    // the unwinding goes on.
    try {
      call();
    } catch (...) {
      NoteModuleFault((abi::__cxa_current_exception_type() == nullptr
                           ? std::string("ended the thread it was called on in ")
                           : std::string("threw a C++ exception out of ")) +
                      handler);
      throw;
    }
#else
    // Handlers are noexcept: a C++ exception the module lets out stops at
    // this frame, in std::terminate, with the handler still marked, and
    // never unwinds the host's own frames.
    [&call]() noexcept { call(); }();
#endif
    mHost.SwapServing(outer);
  }
  // A module's thread, or its code outside the handlers, may have called a
  // service meanwhile: with no report set, its fault waits here.
  if (std::vector<std::string> waiting; TakeServiceFaults(waiting)) {
    for (const std::string &fault : waiting) {
      mHost.Fault(fault);
    }
  }
  mHost.CheckGuards(handler);
  CheckRecord(before, handler);
  if (ProcessMayHaveStarted()) {
    if (const std::string left = EndProcessesLeft(handler); !left.empty()) {
      mHost.Fault(left);
    }
  }
}

// Every byte of the record but mActorDataPtr is the host's or the class's:
// a handler that changes one has written where it must not.
void Instance::CheckRecord(const uint8_t *before, const char *handler) {
  const uint8_t *now = mInfo.data();
  std::size_t first = sizeof(ActorInfo);
  std::size_t last = 0;
  for (std::size_t i = 0; i < sizeof(ActorInfo); ++i) {
    if ((i < kDataAt || i >= kDataEnd) && now[i] != before[i]) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first == sizeof(ActorInfo)) {
    return;
  }
  mHost.Fault("changed " +
              (first == last ? "byte " + std::to_string(first)
                             : "bytes " + std::to_string(first) + " to " + std::to_string(last)) +
              " of its actor record, where a handler may write mActorDataPtr alone (bytes " +
              std::to_string(kDataAt) + " to " + std::to_string(kDataEnd - 1) + "), in " + handler);
}

void Instance::CreateActorData() {
  if (Info()->CreateActorData != nullptr) {
    Run("CreateActorData", [this] { Info()->CreateActorData(mHost.Params(), Info()); });
    mCreated = true;
  }
}

void Instance::DisposeActorData() {
  mCreated = false;
  if (Info()->DisposeActorData != nullptr) {
    Run("DisposeActorData", [this] { Info()->DisposeActorData(mHost.Params(), Info()); });
  }
  const char *allocatedIn = nullptr;
  if (const std::size_t left = mHost.BlocksOf(this, allocatedIn); left != 0) {
    mHost.Fault("left " + std::to_string(left) + (left == 1 ? " block" : " blocks") +
                " from AllocateBlock unfreed when its instance was disposed (the first " +
                "allocated in " + (allocatedIn != nullptr ? allocatedIn : "no handler") + ")");
  }
  // A process still running once the instance is gone is the module's too,
  // whether or not its start was heard: on Windows the news comes late.
  if (const std::string left = EndProcessesLeft(); !left.empty()) {
    mHost.Fault(left);
  }
}

Value *Instance::FreshValue(uint16_t type, int32_t payload) {
  mValue.Refill(kHostFill);
  auto *record = reinterpret_cast<Value *>(mValue.data());
  record->mType = type;
  std::memcpy(&record->mPayload, &payload, sizeof payload);
  return record;
}

// Hands the value in mValue to ApplyInputValue, then checks what the call
// may have written over.
void Instance::DeliverValue(uint16_t index) {
  if (Info()->ApplyInputValue != nullptr) {
    Run("ApplyInputValue", [this, index] {
      Info()->ApplyInputValue(mHost.Params(), Info(), index, 0,
                              reinterpret_cast<const Value *>(mValue.data()));
    });
  }
}

void Instance::ApplyInt(uint16_t index, int32_t payload, uint16_t type) {
  FreshValue(type, payload);
  DeliverValue(index);
}

void Instance::ApplyName(std::optional<std::string_view> text, uint16_t index) {
  std::unique_ptr<GuardedBuffer> string;
  if (text) {
    string = std::make_unique<GuardedBuffer>(kStringHeader + text->size() + 1, 0, "the name string",
                                             alignof(HostString));
    std::memset(string->data(), kStringHeaderFill, kStringHeader);
    if (!text->empty()) {
      std::memcpy(string->data() + kStringHeader, text->data(), text->size());
    }
    mHost.Watch(string.get());
  }
  Value *record = FreshValue(kValueTypeString, 0);
  record->mPayload.mString = string ? reinterpret_cast<HostString *>(string->data()) : nullptr;
  DeliverValue(index);
  // The actor now refers to the new string (or none); the old one may go.
  std::unique_ptr<GuardedBuffer> &previous = mStrings[index];
  if (previous) {
    mHost.Unwatch(previous.get());
  }
  previous = std::move(string);
}

std::string Instance::StringText(uint16_t index) const {
  const auto name = mStrings.find(index);
  if (name == mStrings.end() || !name->second) {
    return {};
  }
  return reinterpret_cast<const char *>(name->second->data() + kStringHeader);
}

void Instance::RewriteString(uint16_t index, std::string_view text) {
  const auto name = mStrings.find(index);
  if (name == mStrings.end() || !name->second) {
    return;
  }
  GuardedBuffer &string = *name->second;
  const std::size_t room = string.size() - kStringHeader - 1;
  const std::size_t length = std::min(text.size(), room);
  std::memcpy(string.data() + kStringHeader, text.data(), length);
  string.data()[kStringHeader + length] = '\0';
}

void Instance::IgnoreNotice() {
  if (Info()->IgnoreNotice != nullptr) {
    Run("IgnoreNotice", [this] { Info()->IgnoreNotice(mHost.Params(), Info()); });
  }
}

const char *Instance::GetPropertyText() {
  const char *text = nullptr;
  if (Info()->GetPropertyText != nullptr) {
    Run("GetPropertyText", [this, &text] { text = Info()->GetPropertyText(); });
  }
  return text;
}

std::string Instance::GetHelpText(uint8_t kind, uint16_t index, uint32_t maxCount, uint8_t fill) {
  GuardedBuffer buffer(maxCount, fill, "the help text buffer", 1);
  if (Info()->GetHelpText != nullptr) {
    mHost.Watch(&buffer);
    Run("GetHelpText", [&] {
      Info()->GetHelpText(mHost.Params(), Info(), kind, index,
                          reinterpret_cast<char *>(buffer.data()), maxCount);
    });
    mHost.Unwatch(&buffer);
  }
  return {reinterpret_cast<const char *>(buffer.data()), buffer.size()};
}

std::optional<std::string> Instance::FormatInputValue(uint8_t kind, uint16_t index, int32_t payload,
                                                      uint16_t type, bool *untouched,
                                                      std::size_t bufferBytes) {
  constexpr uint8_t kFill = 0xEE;
  GuardedBuffer buffer(bufferBytes, kFill, "the label buffer", 1);
  const Value *record = FreshValue(type, payload);
  uint8_t answer = 0;
  if (Info()->FormatInputValue != nullptr) {
    mHost.Watch(&buffer);
    Run("FormatInputValue", [&] {
      answer = Info()->FormatInputValue(mHost.Params(), Info(), kind, index, record,
                                        reinterpret_cast<char *>(buffer.data()));
    });
    mHost.Unwatch(&buffer);
  }
  if (untouched != nullptr) {
    *untouched = true;
    for (std::size_t i = 0; i < bufferBytes; ++i) {
      *untouched = *untouched && buffer.data()[i] == kFill;
    }
  }
  if (answer != 1) {
    return std::nullopt;
  }
  const auto *text = reinterpret_cast<const char *>(buffer.data());
  return std::string(text, strnlen(text, bufferBytes));
}

AreaSize Instance::GetActorAreaSize() {
  // Each size in storage of its own, so that a write past one is seen.
  static constexpr const char *kSizeNames[] = {"the area's first size", "the area's second size",
                                               "the area's third size", "the area's fourth size"};
  std::unique_ptr<GuardedBuffer> sizes[4];
  int16_t *at[4];
  for (std::size_t i = 0; i < 4; ++i) {
    sizes[i] = std::make_unique<GuardedBuffer>(sizeof(int16_t), kUnwrittenSizeByte, kSizeNames[i],
                                               alignof(int16_t));
    at[i] = reinterpret_cast<int16_t *>(sizes[i]->data());
    mHost.Watch(sizes[i].get());
  }
  AreaSize size{0, kUnwrittenSize, kUnwrittenSize, kUnwrittenSize, kUnwrittenSize};
  if (Info()->GetActorAreaSize != nullptr) {
    Run("GetActorAreaSize", [&] {
      size.mAnswer = Info()->GetActorAreaSize(mHost.Params(), Info(), at[0], at[1], at[2], at[3]);
    });
  }
  for (std::size_t i = 0; i < 4; ++i) {
    mHost.Unwatch(sizes[i].get());
  }
  size.mFirst = *at[0];
  size.mSecond = *at[1];
  size.mThird = *at[2];
  size.mFourth = *at[3];
  return size;
}

void Instance::DrawActorArea(int16_t selector, int32_t value, uint8_t flag) {
  // What the host passes through for its own drawing: the actor only hands
  // it back to DrawActorPicture.
  GuardedBuffer context(sizeof(int), 0, "the drawing context", alignof(int));
  void *hostValue = context.data();
  if (Info()->DrawActorArea != nullptr) {
    mHost.Watch(&context);
    Run("DrawActorArea", [&] {
      Info()->DrawActorArea(mHost.Params(), Info(), hostValue, selector, hostValue, value,
                            hostValue, flag);
    });
    mHost.Unwatch(&context);
  }
}

}  // namespace standin
