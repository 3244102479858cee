/*
 * Pins down the edge cases of the small helpers under the parser: little-endian reads, the bounded
 * cursor, rounding, the sorted index list and the callbacks that wrap a display. FakeDisplay
 * stands in for the driver, recording what it is sent and answering with a chosen result.
 */
#include "tools/calibration_loader/parser/FakeDisplay.h"
#include "tools/calibration_loader/parser/IndexList.h"
#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/ParserTestSupport.h"

namespace calibration_parser_test {
namespace {

TEST(ParserLittleEndianTest, ReadsOneToFourBytes) {
  const std::uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(parser_read_le(bytes, 1), 0x11u);
  EXPECT_EQ(parser_read_le(bytes, 2), 0x2211u);
  EXPECT_EQ(parser_read_le(bytes + 1, 3), 0x443322u);
  EXPECT_EQ(parser_read_le(bytes, 4), 0x44332211u);
  // Widths outside 1 to 4 answer all ones and not 0, which is what a read past the payload gives.
  EXPECT_EQ(parser_read_le(bytes, 0), 0xFFFFFFFFu);
  EXPECT_EQ(parser_read_le(bytes, 5), 0xFFFFFFFFu);
}

TEST(ParserLittleEndianTest, CursorStaysInsideThePayload) {
  parser_context context;
  const std::uint8_t bytes[] = {1, 2, 3};
  context.tables.cursor = PayloadCursor(bytes, sizeof bytes);
  EXPECT_EQ(parser_read_le_cursor(context, 2), 0x0201u);
  EXPECT_FALSE(context.tables.cursor.overrun());
  // Two bytes at position 2 would end at 4, past the 3 bytes held. The position still moves to 4,
  // so the one-byte read below fails too, although byte 2 was never read.
  EXPECT_EQ(parser_read_le_cursor(context, 2), 0u);
  EXPECT_TRUE(context.tables.cursor.overrun());
  EXPECT_EQ(parser_read_le_cursor(context, 1), 0u);
}

TEST(ParserLittleEndianTest, RoundsUpTo16384In64Bits) {
  EXPECT_EQ(parser_round_up(0), 0u);
  EXPECT_EQ(parser_round_up(1), 16384u);
  EXPECT_EQ(parser_round_up(16384), 16384u);
  EXPECT_EQ(parser_round_up(16385), 32768u);
  // The result is 2^32, which 32-bit arithmetic would wrap to 0.
  EXPECT_EQ(parser_round_up(0xFFFFFFFFu), 0x100000000u);
}

TEST(ParserLittleEndianTest, CopiesAHeader) {
  block_header from{kNameBCAL, 0x10000, 99}, to;
  parser_copy_header(to, from);
  EXPECT_EQ(to.name, kNameBCAL);
  EXPECT_EQ(to.version, 0x10000u);
  EXPECT_EQ(to.size, 99u);
}

TEST(ParserIndexListTest, SortedWithoutRepeatsUpToItsCapacity) {
  IndexList<std::int32_t, 3> list;
  EXPECT_TRUE(list.add(5));
  EXPECT_TRUE(list.add(-7));
  EXPECT_TRUE(list.add(5));
  EXPECT_TRUE(list.add(0));
  // The three slots hold -7, 0 and 5, so a new value is refused, while adding -7 again still
  // succeeds because it needs no slot.
  EXPECT_FALSE(list.add(9));
  EXPECT_TRUE(list.add(-7));
  EXPECT_EQ(list.slots(), (std::array<std::int32_t, 3>{-7, 0, 5}));
  EXPECT_EQ(list.position(5), 2u);
  EXPECT_FALSE(list.position(9));
}

TEST(ParserDisplayCallbacksTest, DriverResultsPropertiesAndInfoLines) {
  FakeDisplay display;
  auto callbacks = parser_display_callbacks(display);
  const std::uint8_t data[4] = {1, 2, 3, 4};
  const std::uint32_t scalars[2] = {7, 8};
  EXPECT_TRUE(callbacks.set_block(25, data, 4, scalars, 2, nullptr));
  // A nonzero driver result becomes false plus one info line. The refused block has still reached
  // the display, hence two entries in sent.
  display.result = 0xE00002D5;
  EXPECT_FALSE(callbacks.set_block(26, data, 4, nullptr, 0, nullptr));
  EXPECT_EQ(display.infos, std::vector<std::string>{"Parser SetBlock failed with 0xe00002d5\n"});
  // ASSERT stops the test here, so the indexing below cannot run on a shorter list.
  ASSERT_EQ(display.sent.size(), 2u);
  EXPECT_EQ(display.sent[0].scalars, (std::vector<std::uint32_t>{7, 8}));
  EXPECT_EQ(display.sent[0].data, (Bytes{1, 2, 3, 4}));

  display.properties["FFR_raw_index"] = 0x18000;
  EXPECT_EQ(callbacks.get_property("FFR_raw_index", nullptr), 0x18000u);
  EXPECT_EQ(callbacks.get_property("other", nullptr), 0xFFFFFFFFu);
  // All ones is passed as the fallback on both calls, including the one whose property exists.
  EXPECT_EQ(display.fallbacks, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST(ParserDisplayCallbacksTest, ARequestTooShortToPointAtDataIsNotSent) {
  FakeDisplay display;
  auto callbacks = parser_display_callbacks(display);
  std::uint8_t request[100] = {};
  // Selector 45 keeps an 8-byte address at offset 272, so a request has to reach byte 280 to hold
  // it; 100 bytes is refused before the display sees it.
  EXPECT_FALSE(callbacks.set_block(45, request, sizeof request, nullptr, 0, nullptr));
  EXPECT_TRUE(display.sent.empty());
}

}  // namespace
}  // namespace calibration_parser_test
