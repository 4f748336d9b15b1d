// The module as the host sees it: the record GetActorInfo fills, load
// errors, and a whole lookup driven through the record's slots.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "Expected.h"
#include "ModuleFixture.h"

using standin::Service;

namespace {

// The record's layout as this test knows it: the slots from byte 320 (328
// with 8-byte addresses), one address each; slots 5 and 11 are the host's.
constexpr std::size_t kAddressBytes = sizeof(void *);
constexpr std::size_t kFirstSlot = kAddressBytes == 4 ? 320 : 328;
// With 8-byte addresses the slots fill bytes 328 to 447, with 4-byte ones bytes 320 to 379.
constexpr std::size_t kSlots = 15;

// These two slots are skipped where slot values are checked, and Written() leaves them out, so the
// byte check demands that they keep the fill.
bool HostSlot(std::size_t slot) {
  return slot == 5 || slot == 11;
}

// Whether GetActorInfo may write the byte: the category (bytes 0 to 3), the
// class code (8 to 11), the word at byte 12, the name's address at byte 24,
// and every slot but the host's.
bool Written(std::size_t at) {
  // Bytes 4 to 7 lie between two written fields and must keep the fill. The name's address ends at
  // byte 27 or 31, by the address size.
  if (at < 4 || (at >= 8 && at < 16) || (at >= 24 && at < 24 + kAddressBytes)) {
    return true;
  }
  if (at < kFirstSlot || at >= kFirstSlot + kSlots * kAddressBytes) {
    return false;
  }
  // With 8-byte addresses, byte 370 is 42 bytes into the slots, and 42 / 8 gives slot 5, the
  // host's, so the answer is false.
  return !HostSlot((at - kFirstSlot) / kAddressBytes);
}

// Copies the value out, since a byte buffer promises no alignment for T. The caller keeps at +
// sizeof(T) within the buffer, which is not checked here.
template <typename T>
T At(const std::vector<uint8_t> &bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

TEST_F(ModuleTest, RecordHoldsTheCodesNameAndSlotsAndNothingElseChanges) {
  // A stray write of the same value as the fill would go unseen, so three fills are tried: one
  // constant byte cannot equal them all.
  for (uint8_t fill : {0xA5, 0x00, 0xFF}) {
    // Starts false, so that a FillRecord that never sets it fails the check.
    bool guardsIntact = false;
    const std::vector<uint8_t> bytes = module->FillRecord(fill, nullptr, guardsIntact);
    EXPECT_TRUE(guardsIntact);
    ASSERT_EQ(bytes.size(), sizeof(ActorInfo));
    // The two codes are compared byte by byte as they lie in memory, so their byte order is fixed
    // here too.
    const uint8_t category[] = {0x6C, 0x74, 0x6E, 0x63};
    const uint8_t classID[] = {0x64, 0x7A, 0x4B, 0x75};
    EXPECT_EQ(std::memcmp(bytes.data(), category, 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, classID, 4), 0);
    EXPECT_EQ(At<uint32_t>(bytes, 12), 256U);
    const auto *name = At<const char *>(bytes, 24);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Tarvock");
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
      if (HostSlot(slot)) {
        continue;
      }
      // Slots 7, 8, 10 and 14 must hold null whatever the fill was, so GetActorInfo has to clear
      // them and not just leave them alone.
      const bool installed = slot <= 4 || slot == 6 || slot == 9 || slot == 12 || slot == 13;
      EXPECT_EQ(At<void *>(bytes, kFirstSlot + slot * kAddressBytes) != nullptr, installed)
          << "slot " << slot;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (!Written(at)) {
        EXPECT_EQ(bytes[at], fill) << "byte " << at << " changed";
      }
    }
  }
}

TEST_F(ModuleTest, RecordIsTheSameForAnyFirstArgumentAndOnASecondCall) {
  bool intact = false;
  const std::vector<uint8_t> first = module->FillRecord(0x3C, nullptr, intact);
  // A real address, and then one with all its bits set, stand in for the null of the first call:
  // the record may not depend on the argument.
  int something = 0;
  EXPECT_EQ(module->FillRecord(0x3C, &something, intact), first);
  EXPECT_EQ(module->FillRecord(
                0x3C, reinterpret_cast<void *>(~uintptr_t{0}),  // NOLINT(performance-no-int-to-ptr)
                intact),
            first);
  // A second call on the very same record writes the same values again.
  std::vector<uint8_t> record = first;
  module->Entry()(nullptr, reinterpret_cast<ActorInfo *>(record.data()));
  EXPECT_EQ(record, first);
}

TEST_F(ModuleTest, ReportsNameTheActorWithTheRecordsNameAddress) {
  // With each allocation refused the actor never gets its data, and its checks report that to the
  // host.
  host.FailAllocationsWhen([](uint64_t) { return true; });
  auto actor = NewInstance();
  actor->CreateActorData();
  actor->DisposeActorData();
  ASSERT_EQ(host.Reports().size(), 3U);
  for (const standin::Report &report : host.Reports()) {
    EXPECT_EQ(report.mActorName, module->Record().mActorName);
  }
  EXPECT_EQ(host.Reports()[0].mCondition, "info != nil");
  EXPECT_EQ(host.Reports()[1].mCondition, "info != nil");
  EXPECT_EQ(host.Reports()[2].mCondition, "ioActorInfo->mActorDataPtr != nil");
}

TEST_F(ModuleTest, AWholeLookupThroughTheSlots) {
  // Only bins 3 and 4 carry the number 10 before the colon. "1:Intro" and "100:Crowd" would match
  // if the numbers were compared by prefix alone.
  host.SetBins(2, {"1:Intro", "100:Crowd", "10:Thunder", "10:Rain"});
  {
    auto actor = NewInstance(0x77);
    actor->CreateActorData();
    actor->ApplyInt(1, 2);
    actor->ApplyInt(3, 1, kValueTypeBool);
    actor->ApplyInt(4, ':');
    actor->ApplyName("10\r\n", standin::tarvock::kInName);
    // Drops the calls made while the inputs were set, so that what follows counts the trigger's
    // alone.
    host.ClearRecords();
    actor->ApplyInt(standin::tarvock::kInTrigger, 1, kValueTypeBool);
    const auto queries = host.CallsOf(Service::QueryMediaBin);
    // Bins 1, 2 and 3 are asked for, and the search ends at the first match: "10:Rain" in bin 4 is
    // never reached.
    ASSERT_EQ(queries.size(), 3U);
    ASSERT_EQ(host.Published().size(), 2U);
    EXPECT_EQ(host.Published()[0].mPropertiesRef, 0x77U);
    EXPECT_EQ(host.Published()[0].mOutput, 1);
    EXPECT_EQ(host.Published()[0].mType, kValueTypeInt);
    EXPECT_EQ(host.Published()[0].mPayload, 3);
    EXPECT_EQ(host.Published()[1].mOutput, 2);
    EXPECT_EQ(host.Published()[1].mType, kValueTypeBool);
    EXPECT_EQ(host.Published()[1].mPayload, 1);
    EXPECT_EQ(actor->StringText(standin::tarvock::kInName), "10");
    actor->DisposeActorData();
  }
  // Counted after the instance's scope has closed, so a block freed only by its destructor is not
  // taken for a leak.
  EXPECT_EQ(host.LiveBlocks(), 0U);
  EXPECT_TRUE(host.Reports().empty());
}

TEST(ModuleLoad, ClearErrorsForWhatIsNotALoadableActor) {
  std::string error;
  EXPECT_EQ(standin::Module::Load(standin::ProgramFolder() + "no-such-module.bin", error), nullptr);
  EXPECT_NE(error.find("cannot load module"), std::string::npos) << error;

  const std::string text = standin::ProgramFolder() + "not-a-module.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it.
  std::ofstream(text) << "this is not a module\n";
  error.clear();
  EXPECT_EQ(standin::Module::Load(text, error), nullptr);
  EXPECT_NE(error.find("cannot load module"), std::string::npos) << error;
  std::remove(text.c_str());

#if defined(_WIN32)
  const std::string noEntry = standin::ProgramFolder() + "no_entry_module.dll";
#else
  const std::string noEntry = standin::ProgramFolder() + "no_entry_module.so";
#endif
  // Emptied before each load, so an earlier message cannot satisfy the next check.
  error.clear();
  EXPECT_EQ(standin::Module::Load(noEntry, error), nullptr);
  EXPECT_NE(error.find("has no GetActorInfo"), std::string::npos) << error;
}

}  // namespace
