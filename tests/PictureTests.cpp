// The actor's picture area. The picture record is process-wide in the
// module, so this runs as one test in its own process, in an order that
// matters: nothing loaded, a load that does not take, a load that does.
#include <gtest/gtest.h>

#include "ModuleFixture.h"

using standin::Service;

namespace {

TEST_F(ModuleTest, PictureLoadsOnceForAllInstancesAndDrawsOnSelectorOne) {
  auto first = NewInstance(1);
  auto second = NewInstance(2);
  first->CreateActorData();
  second->CreateActorData();
  host.ClearRecords();

  // A draw before any size query calls nothing: drawing never loads.
  first->DrawActorArea(1, 42, 7);
  EXPECT_TRUE(host.Calls().empty());

  // A load that leaves mLoaded zero: answers 1 with the bytes as the host
  // left them, and the next query asks again.
  host.LoadPicturesAs(standin::Picture{120, 45, 0xBEEF, false});
  standin::AreaSize size = first->GetActorAreaSize();
  EXPECT_EQ(size.mAnswer, 1);
  EXPECT_EQ(size.mFirst, 120);
  EXPECT_EQ(size.mSecond, 45);
  EXPECT_EQ(size.mThird, 0);
  EXPECT_EQ(size.mFourth, 0);
  auto loads = host.CallsOf(Service::LoadActorPicture);
  ASSERT_EQ(loads.size(), 1U);
  EXPECT_EQ(loads[0].mActor, first->Info());
  EXPECT_EQ(loads[0].mArgs, (std::vector<int64_t>{0}));
  const void *record = loads[0].mPointer;
  first->DrawActorArea(1, 42, 7);
  EXPECT_TRUE(host.Draws().empty());

  host.LoadPicturesAs(standin::Picture{-3, 32767, 0xF00D, true});
  size = second->GetActorAreaSize();
  EXPECT_EQ(size.mAnswer, 1);
  EXPECT_EQ(size.mFirst, -3);
  EXPECT_EQ(size.mSecond, 32767);
  loads = host.CallsOf(Service::LoadActorPicture);
  ASSERT_EQ(loads.size(), 2U);
  EXPECT_EQ(loads[1].mActor, second->Info());
  EXPECT_EQ(loads[1].mPointer, record);

  // Loaded: no service call from any instance, the same values.
  host.ClearRecords();
  host.LoadPicturesAs(standin::Picture{1, 1, 1, true});
  for (auto *actor : {first.get(), second.get(), first.get()}) {
    size = actor->GetActorAreaSize();
    EXPECT_EQ(size.mAnswer, 1);
    EXPECT_EQ(size.mFirst, -3);
    EXPECT_EQ(size.mSecond, 32767);
    EXPECT_EQ(size.mThird, 0);
    EXPECT_EQ(size.mFourth, 0);
  }
  EXPECT_TRUE(host.Calls().empty());

  // Loaded, and without a parameter block: still no answer, no write, no
  // draw (before the load these returned early for another reason).
  ActorInfo *info = first->Info();
  int16_t sizes[4] = {7, 7, 7, 7};
  EXPECT_EQ(info->GetActorAreaSize(nullptr, info, &sizes[0], &sizes[1], &sizes[2], &sizes[3]), 0);
  EXPECT_EQ(sizes[0] + sizes[1] + sizes[2] + sizes[3], 28);
  info->DrawActorArea(nullptr, info, nullptr, 1, nullptr, 0, nullptr, 0);
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_TRUE(host.Draws().empty());

  // Only selector 1 draws.
  for (const int selector : {0, 2, -1, 32767}) {
    first->DrawActorArea(static_cast<int16_t>(selector), 42, 7);
  }
  EXPECT_TRUE(host.Calls().empty());
  second->DrawActorArea(1, -123456, 255);
  ASSERT_EQ(host.Draws().size(), 1U);
  EXPECT_EQ(host.Draws()[0].mActor, second->Info());
  EXPECT_EQ(host.Draws()[0].mFlag, 255);
  EXPECT_EQ(host.Draws()[0].mValue, -123456);
  EXPECT_EQ(host.Draws()[0].mPicture, record);

  // Disposing every instance and making a new one does not load again.
  first.reset();
  second.reset();
  auto third = NewInstance(3);
  third->CreateActorData();
  host.ClearRecords();
  size = third->GetActorAreaSize();
  EXPECT_EQ(size.mFirst, -3);
  EXPECT_EQ(host.CallsOf(Service::LoadActorPicture).size(), 0U);
  third->DrawActorArea(1, 5, 1);
  ASSERT_EQ(host.Draws().size(), 1U);
  EXPECT_EQ(host.Draws()[0].mPicture, record);
}

}  // namespace
