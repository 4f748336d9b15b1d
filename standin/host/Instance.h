// One actor instance as the host holds it: its own ActorInfo (a copy of the
// class record, in guarded storage), the strings and values it hands over,
// and every handler reached through the record's slots. After each handler
// call the host checks the guard bytes of everything it handed over, and
// that the record's bytes but mActorDataPtr are as they were; at disposal,
// that no block the instance's handlers allocated is left.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Guarded.h"
#include "Host.h"
#include "TarvockHost.h"

namespace standin {

// What each of GetActorAreaSize's four sizes holds before the call, byte by
// byte: a pattern no picture's size has, so that a size the handler leaves
// unwritten is seen.
inline constexpr uint8_t kUnwrittenSizeByte = 0x77;
inline constexpr int16_t kUnwrittenSize = (kUnwrittenSizeByte << 8) | kUnwrittenSizeByte;

struct AreaSize {
  uint8_t mAnswer;
  int16_t mFirst, mSecond, mThird, mFourth;
};

class Instance {
 public:
  Instance(Host &host, const ActorInfo &record, uint32_t propertiesRef);
  ~Instance();
  Instance(const Instance &) = delete;
  Instance &operator=(const Instance &) = delete;

  ActorInfo *Info() { return reinterpret_cast<ActorInfo *>(mInfo.data()); }
  uint32_t PropertiesRef() { return Info()->mPropertiesRef; }

  void CreateActorData();
  void DisposeActorData();

  // Delivers an input value; the payload is an integer, type 2 by default.
  void ApplyInt(uint16_t index, int32_t payload, uint16_t type = kValueTypeInt);
  // Delivers a string value: a new host string holding text, or a null
  // payload. The string last delivered on an input stays alive until the
  // next value of that input has been delivered.
  void ApplyName(std::optional<std::string_view> text, uint16_t index);
  // The text of the string last delivered on the input, as it stands now
  // (the actor cleans a name in place); empty when there is none.
  std::string StringText(uint16_t index) const;
  // Rewrites that string's text in place, as a host that changes a string
  // after handing it over would; cut to the string's size.
  void RewriteString(uint16_t index, std::string_view text);

  void IgnoreNotice();
  const char *GetPropertyText();
  // The buffer's maxCount bytes after the call; bytes not written keep fill.
  std::string GetHelpText(uint8_t kind, uint16_t index, uint32_t maxCount, uint8_t fill = 0xEE);
  // The label written, or nothing when the handler answered 0 (with buffer
  // set to whether it stayed untouched).
  // The buffer is bufferBytes long (the least the host promises by default).
  std::optional<std::string> FormatInputValue(uint8_t kind, uint16_t index, int32_t payload,
                                              uint16_t type = kValueTypeInt,
                                              bool *untouched = nullptr,
                                              std::size_t bufferBytes = kLabelBufferBytes);
  AreaSize GetActorAreaSize();
  void DrawActorArea(int16_t selector, int32_t value, uint8_t flag);

 private:
  // Calls the handler named through call, as this instance's, then checks
  // what the call may have written over.
  template <typename Call>
  void Run(const char *handler, Call &&call);
  void CheckRecord(const uint8_t *before, const char *handler);
  void DeliverValue(uint16_t index);
  Value *FreshValue(uint16_t type, int32_t payload);
  Host &mHost;
  GuardedBuffer mInfo;
  GuardedBuffer mValue;  // the value of the call under way, refilled each time
  std::map<uint16_t, std::unique_ptr<GuardedBuffer>> mStrings;  // by input index
  bool mCreated = false;
};

}  // namespace standin
