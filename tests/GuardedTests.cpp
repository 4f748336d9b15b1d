// The host's guarded buffers: the data ends just before a closed page, so
// that the first byte written past it stops the writer, and a crash handler
// can name the buffer; the bytes alignment leaves after it and those before
// its start hold a pattern whose changes say how far a write went.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Guarded.h"

namespace {

using standin::GuardedBuffer;
using standin::GuardHit;

struct Layout {
  std::size_t mSize;
  std::size_t mAlignment;
  std::size_t mAfter;  // the bytes between the data's end and the closed page
};

// Sizes around a page, at the alignments the host uses.
constexpr Layout kLayouts[] = {{0, 1, 0},    {1, 1, 0},    {8, 1, 0},    {4095, 1, 0},
                               {4096, 1, 0}, {4097, 1, 0}, {380, 16, 4}, {1, 8, 7},
                               {2, 2, 0},    {9, 16, 7},   {448, 16, 0}};

TEST(GuardedBufferTest, TheDataEndsAtTheClosedPageOrItsAlignment) {
  for (const Layout &layout : kLayouts) {
    SCOPED_TRACE("size " + std::to_string(layout.mSize) + ", alignment " +
                 std::to_string(layout.mAlignment));
    GuardedBuffer buffer(layout.mSize, 0x11, "the test buffer", layout.mAlignment);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % layout.mAlignment, 0U);
    for (std::size_t i = 0; i < layout.mSize; ++i) {
      ASSERT_EQ(buffer.data()[i], 0x11);
    }
    EXPECT_TRUE(buffer.GuardsIntact());
    const uint8_t *end = buffer.data() + layout.mSize;
    GuardHit hit;
    // Within the bytes alignment leaves, no page is hit; the next byte is
    // the closed page's first.
    EXPECT_FALSE(layout.mSize > 0 && standin::GuardPageHit(end - 1, hit));
    EXPECT_FALSE(layout.mAfter > 0 && standin::GuardPageHit(end + layout.mAfter - 1, hit));
    ASSERT_TRUE(standin::GuardPageHit(end + layout.mAfter, hit));
    EXPECT_STREQ(hit.mWhat, "the test buffer");
    EXPECT_EQ(hit.mSize, layout.mSize);
    EXPECT_EQ(hit.mPast, layout.mAfter + 1);
  }
}

TEST(GuardedBufferTest, AFreedBufferIsNoLongerNamed) {
  const uint8_t *end = nullptr;
  {
    GuardedBuffer buffer(16, 0, "the gone buffer", 1);
    end = buffer.data() + buffer.size();
  }
  GuardHit hit;
  EXPECT_FALSE(standin::GuardPageHit(end, hit) && std::string(hit.mWhat) == "the gone buffer");
}

struct Slip {
  std::ptrdiff_t mFrom;  // from the data's start
  std::size_t mBytes;
  const char *mFault;
};

TEST(GuardedBufferTest, GuardBytesSayHowFarAWriteWent) {
  // 9 bytes at alignment 16: 7 bytes after the data before the closed page.
  const Slip kSlips[] = {
      {0, 9, ""},
      {9, 1, "wrote 1 byte past the end of the test buffer (9 bytes)"},
      {9, 7, "wrote 7 bytes past the end of the test buffer (9 bytes)"},
      {12, 1, "wrote 4 bytes past the end of the test buffer (9 bytes)"},
      {-1, 1, "wrote 1 byte before the start of the test buffer (9 bytes)"},
      {-32, 32, "wrote 32 bytes before the start of the test buffer (9 bytes)"},
  };
  for (const Slip &slip : kSlips) {
    SCOPED_TRACE(slip.mFault);
    GuardedBuffer buffer(9, 0, "the test buffer", 16);
    for (std::size_t i = 0; i < slip.mBytes; ++i) {
      buffer.data()[slip.mFrom + static_cast<std::ptrdiff_t>(i)] = 'x';
    }
    EXPECT_EQ(buffer.GuardFault(), slip.mFault);
    EXPECT_EQ(buffer.GuardsIntact(), *slip.mFault == '\0');
    buffer.Refill(0);
    EXPECT_TRUE(buffer.GuardsIntact());
    EXPECT_EQ(buffer.GuardFault(), "");
  }
}

#if !defined(_WIN32)
TEST(GuardedBufferDeathTest, AWritePastTheEndStopsAtOnce) {
  GuardedBuffer buffer(8, 0, "the test buffer", 1);
  uint8_t *volatile end = buffer.data() + buffer.size();
  EXPECT_DEATH(*end = 1, "");
}
#endif

}  // namespace
