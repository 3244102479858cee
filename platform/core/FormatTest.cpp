/*
 * Checks core::format by rendering literal formats with sample arguments and comparing against the
 * exact text expected. The tests each build a table of cases and hand it to expectAll, so all
 * formatting of a table is done before its first comparison. They split by what is exercised:
 * integer conversion, floating and text output, %@ descriptions, and arguments that are missing or
 * of another kind than the directive asks for.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/core/Error.h"

namespace core {
namespace {

// The rendered text is owned because format returns a temporary string; the expected text is a
// literal and outlives the table.
struct Case {
  std::string text;
  const char* expected;
};

// EXPECT_EQ does not stop the loop, so one run reports every failing row by its 0-based index.
void expectAll(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

// makeArg first casts an enum to its underlying type, so this one takes the integer path and %d
// prints 7.
enum class Band : std::uint8_t { B7 = 7 };

// Without a length modifier only the low 32 bits count: 5000000000 - 4294967296 = 705032704, and
// 3000000000 read as signed is -1294967296. hh keeps 8 bits, so 300 becomes 300 - 256 = 44.
TEST(FormatTest, IntegerDirectivesConvertAsC) {
  expectAll({
      {core::format("%d", -1), "-1"},
      {core::format("%d", std::uint32_t{3000000000u}), "-1294967296"},
      {core::format("%u", -1), "4294967295"},
      {core::format("%lu", -1), "18446744073709551615"},
      {core::format("%i", std::int64_t{5000000000}), "705032704"},
      {core::format("%ld", std::int64_t{5000000000}), "5000000000"},
      {core::format("%lld", INT64_MIN), "-9223372036854775808"},
      {core::format("%llu", UINT64_MAX), "18446744073709551615"},
      {core::format("%hhd", 300), "44"},
      {core::format("%x", 255), "ff"},
      {core::format("%x", -1), "ffffffff"},
      {core::format("%X", 0xABCu), "ABC"},
      {core::format("%#x", 10), "0xa"},
      {core::format("%08X", 0x1Fu), "0000001F"},
      {core::format("%o", 8), "10"},
      {core::format("%5d|%-5d|%+d|% d", 42, 42, 7, 7), "   42|42   |+7| 7"},
      {core::format("%tu", std::size_t{12}), "12"},
      {core::format("%d %d", true, Band::B7), "1 7"},
      {core::format("%c%c", 'O', 75), "OK"},
      {core::format("%lc", 0x20AC), "\u20AC"},
  });
}

TEST(FormatTest, FloatingAndTextDirectives) {
  // A null const char* becomes an absent argument in makeArg and prints "(null)", while a null
  // const void* stays a pointer and prints 0x0.
  const char* none = nullptr;
  char buffer[4] = {'a', 'b', 'c', 'd'};  // not terminated: read up to its size only
  expectAll({
      {core::format("%0.2f", 3.14159), "3.14"},
      {core::format("%.2f", -95.5f), "-95.50"},
      {core::format("%f", 1.5), "1.500000"},
      {core::format("%g|%g", 0.5, 1e20), "0.5|1e+20"},
      {core::format("%e", 12345.0), "1.234500e+04"},
      {core::format("%s", std::string("LTE")), "LTE"},
      {core::format("%s", none), "(null)"},
      {core::format("%s", buffer), "abcd"},
      {core::format("[%-10s]", "ab"), "[ab        ]"},
      {core::format("[%6s]", std::string_view("ab")), "[    ab]"},
      {core::format("%.3s", "abcdef"), "abc"},
      {core::format("%.2s", "a\u00e9"), "a"},  // no half of a UTF-8 sequence
      {core::format("100%%"), "100%"},
      {core::format("%*d|%-*d|%.*s", 4, 1, 3, 2, 2, "xyz"), "   1|2  |xy"},
      {core::format("%p", static_cast<const void*>(nullptr)), "0x0"},
  });
}

TEST(FormatTest, ObjectDirectivePrintsDescriptions) {
  Value text("SCC_STATE_ACTIVATED");
  Value number(Number::fromUInt32(3986192));
  // As a dictionary entry the number is expected in quotes, "-100"; on its own a number prints
  // bare.
  Value dict(Dictionary{{"rsrp", Value(Number::fromInt32(-100))}});
  // An empty optional and a null Value pointer count as absent and print "(null)", unlike a
  // present but empty Value(), which prints "<null>".
  std::optional<Value> absent;
  const Value* missing = nullptr;
  expectAll({
      {core::format("%@", text), "SCC_STATE_ACTIVATED"},
      {core::format("%@", number), "3986192"},
      {core::format("%@", Value()), "<null>"},
      {core::format("%@", Value(Data{0x08, 0x7b})), "{length = 2, bytes = 0x087b}"},
      {core::format("%@", dict), "{\n    rsrp = \"-100\";\n}"},
      {core::format("%@", Array{Value("a")}), "(\n    a\n)"},
      {core::format("%@", Number::fromFloat(-9.8f)), "-9.8"},
      {core::format("%@|%@|%@", absent, missing, nullptr), "(null)|(null)|(null)"},
      {core::format("%@", std::optional<Value>(text)), "SCC_STATE_ACTIVATED"},
      {core::format("%@ %@", 42, 2.5), "42 2.5"},
      {core::format("%@", Error("d", 4, "gone")), "Error Domain=d Code=4 \"gone\""},
      {core::format("%@", std::make_shared<Error>("d", 1, "x")), "Error Domain=d Code=1 \"x\""},
      {core::format("received - metricId %@, initialTimestamp: %ld", number, 1700000000L),
       "received - metricId 3986192, initialTimestamp: 1700000000"},
      {core::format("idx (%tu) is out of range (%tu)", std::size_t{5}, std::size_t{3}),
       "idx (5) is out of range (3)"},
      {core::format("Unknown tag: %x:%u", 0x3C40C2u, UINT64_MAX), "Unknown tag: 3c40c2:4294967295"},
  });
}

// A missing argument gives 0 for %d or %x but no character at all for %c. A text given for '*' is
// still used up as the width, so 7 remains for %d and prints unpadded.
TEST(FormatTest, MismatchedOrMissingArgumentsAreRenderedSafely) {
  expectAll({
      {core::format("%d", "text"), "text"},
      {core::format("[%5d]", "ab"), "[   ab]"},
      {core::format("%d", Value("x")), "x"},
      {core::format("%s", 5), "5"},
      {core::format("%s", Value(Number::fromInt32(-3))), "-3"},
      {core::format("%d", 2.9), "2"},
      {core::format("%d", -1e300), "0"},  // saturated to INT64_MIN, low 32 bits
      {core::format("%f", 3), "3.000000"},
      {core::format("%u", Value(Number::fromInt32(-1))), "4294967295"},
      {core::format("%d", Number::fromDouble(2.5)), "2"},
      {core::format("%d|%s|%@|%x|%c|", 1), "1|(null)|(null)|0||"},
      {core::format("%*d", "wide", 7), "7"},
      {core::format("%d", 1, 2, 3), "1"},
  });
}

}  // namespace
}  // namespace core
