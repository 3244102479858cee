/*
 * Checks the schema generator from naming through parsing, imports and class list to the emitted
 * header text, without touching the disk. Most tests build a map from path to schema text and hand
 * it to load(), which runs the real loader with a reader that looks in that map. What comes back
 * is either a resolved Schema, searched with message() and field(), or a SchemaError whose text is
 * compared with the expected place and wording. The naming test calls the two name functions
 * directly. The tests share no state, so they can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/pbgen/Emitter.h"
#include "tools/pbgen/Loader.h"

namespace pbgen {
namespace {

using Files = std::map<std::string, std::string>;

// The lambda stands in for the file system: a path absent from the map gives nullopt, which is how
// the loader learns that a file doesn't exist, and the missing.proto case depends on it. Only the
// files in paths are named as starting points; others in the map are reached through imports. A
// SchemaError passes straight through to the test.
Schema load(const Files& files, std::vector<std::string> paths = {"a.proto"}) {
  return loadSchema(paths, [&](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  });
}

// The result refers to an object owned by s.files, so the Schema must outlive it; keep the Schema
// in a local variable rather than passing a temporary. An unknown name throws, which GoogleTest
// reports as a failure of the running test.
const Message& message(const Schema& s, const std::string& name) {
  for (const Message* m : s.messages)
    if (m->name == name) return *m;
  throw std::runtime_error("no message " + name);
}

// Looks up by the key as written in the schema, such as "multi_band_info", not by the derived
// property "multiBandInfos". The reference lives as long as the message's field list.
const Field& field(const Message& m, const std::string& key) {
  for (const Field& f : m.fields)
    if (f.key == key) return f;
  throw std::runtime_error("no field " + key);
}

// Pins the names that generated code exposes, so a changed expectation here means changed
// accessors for every caller.
TEST(PbgenNamingTest, PropertiesFollowTheKeys) {
  // Underscores go and the letter after each is raised, while only the very first letter is
  // lowered. Other capitals stay, so "MCC" becomes "mCC" and the last part of "idle_rxlev_dBm"
  // becomes "DBm".
  const std::vector<std::pair<std::string, std::string>> single = {
      {"dl_earfcn", "dlEarfcn"},
      {"QRxLevMin", "qRxLevMin"},
      {"h_SID", "hSID"},
      {"MCC", "mCC"},
      {"has_uplink", "hasUplink"},
      {"scc0_rf_band", "scc0RfBand"},
      {"idle_rxlev_dBm", "idleRxlevDBm"}};
  for (const auto& [key, property] : single) EXPECT_EQ(propertyName(key), property) << key;
  // A repeated field gets a plural: "scc_list" becomes "sccLists". A key that already ends in "s"
  // gains nothing, even where that "s" is no plural, as in "oos_state_duration_ms".
  const std::vector<std::pair<std::string, std::string>> repeated = {
      {"scc_list", "sccLists"},
      {"multi_band_info", "multiBandInfos"},
      {"rx_bins", "rxBins"},
      {"oos_state_duration_ms", "oosStateDurationMs"},
      {"inst_values", "instValues"}};
  for (const auto& [key, property] : repeated) {
    EXPECT_EQ(repeatedPropertyName(key), property) << key;
  }
}

TEST(PbgenParserTest, ReadsTheSubsetTheSchemasUse) {
  // Report uses Item before its declaration and Band from an imported file, so types can only be
  // resolved after parsing. BAND_A is 0x10, which equals the 16 of BAND_A_ALIAS, hence
  // allow_alias. The semicolon after Report's closing brace must be accepted too.
  const Files files = {{"shared/enums.proto", R"(syntax = "proto2";
/* Shared values,
   over several lines. */
enum Band {
  option allow_alias = true;
  BAND_NONE = -1;  // the default
  BAND_A = 0x10;
  BAND_A_ALIAS = 16 [deprecated = true];
}
)"},
                       {"a.proto", R"(syntax = "proto2";
import "shared/enums.proto";

message Report {
  enum State {
    OFF = 0;
    ON = 1;
  }
  optional uint64 timestamp = 1;
  repeated uint32 multi_band_info = 2 [packed = true];
  optional State state = 3 [default = ON];
  optional sint32 min_level = 4 [default = -121];
  optional Band band = 5;
  repeated Item items = 6;
  optional bool has_uplink = 7;
  optional uint32 subs_id = 127;
  reserved 8 to 10, 12;
  reserved "old";
};

message Item { optional bytes raw = 1; optional string name = 2 [deprecated = true]; }
)"}};
  const Schema s = load(files);
  // ASSERT rather than EXPECT, because the next line indexes the vector and must not run on a
  // wrong size.
  ASSERT_EQ(s.messages.size(), 2u);
  EXPECT_EQ(s.messages[0]->name, "Item");  // sorted by name
  const Message& r = message(s, "Report");
  // Counts the optional fields timestamp, state, min_level, band, has_uplink and subs_id. Enum
  // fields take a has-bit as well; the repeated multi_band_info and items take none.
  EXPECT_EQ(r.hasBitCount, 6);
  EXPECT_TRUE(field(r, "multi_band_info").packed);
  EXPECT_EQ(field(r, "multi_band_info").property, "multiBandInfos");
  // The element name stays singular although the property is plural; addMultiBandInfo below is
  // built from it.
  EXPECT_EQ(field(r, "multi_band_info").Element, "MultiBandInfo");
  EXPECT_EQ(field(r, "state").enumType->qualifiedName(), "Report::State");
  // A default is stored as C++ source text, so an enum constant is fully qualified and a negative
  // number is put in parentheses.
  EXPECT_EQ(field(r, "state").defaultValue, std::optional<std::string>("Report::State::ON"));
  EXPECT_EQ(field(r, "min_level").defaultValue, std::optional<std::string>("(-121)"));
  EXPECT_EQ(field(r, "band").enumType->name, "Band");
  EXPECT_EQ(field(r, "items").messageType->name, "Item");
  EXPECT_EQ(field(r, "subs_id").number, 127u);
  // Only Band is counted: the nested State belongs to Report's own enums.
  ASSERT_EQ(s.enums.size(), 1u);
  ASSERT_EQ(s.enums[0]->values.size(), 3u);
  EXPECT_EQ(s.enums[0]->values[0].number, -1);
  EXPECT_EQ(s.enums[0]->values[2].number, 16);

  // The generated texts name the accessors by the rules.
  const auto out = emitSchema(s, EmitOptions{});
  // Only the header of Report is searched, so the accessors must be declared there.
  const auto header = std::find_if(out.begin(), out.end(),
                                   [](const GeneratedFile& f) { return f.name == "Report.h"; });
  ASSERT_NE(header, out.end());
  // The opening parenthesis closes each name, so "addMultiBandInfo(" can't be satisfied by a
  // longer name. The has_uplink field shows the doubled form: its property is hasUplink, so its
  // presence test is hasHasUplink.
  for (const char* name :
       {"addMultiBandInfo(", "multiBandInfoAtIndex(", "setMultiBandInfos(", "multiBandInfosCount(",
        "hasHasUplink(", "setHasHasUplink(", "stateAsString(", "StringAsState(", "itemsType(",
        "addItems(", "setHasSubsId("}) {
    EXPECT_NE(header->text.find(name), std::string::npos) << name;
  }
}

// One rejected schema: where is the exact position, counted from 1, and message need only be a
// part of the error text.
struct ErrorCase {
  std::string text;   // a.proto
  std::string where;  // "line:column"
  std::string message;
};

TEST(PbgenParserTest, AnythingElseIsAnErrorAtItsPlace) {
  const std::string head = "syntax = \"proto2\";\n";
  // The position depends on the kind of error. A fault of the field as a whole points at its
  // label, as in 3:3, a bad field number at the number (3:23), and a bad default at the constant
  // including its sign (3:36). Where two declarations clash, the later one is blamed. For the
  // endless nesting of M and N, that is the field in N that closes the loop.
  const std::vector<ErrorCase> cases = {
      {"syntax = \"proto3\";\n", "1:10", "only syntax \"proto2\""},
      {head + "package lte;\n", "2:1", "package declarations are not supported"},
      {head + "option optimize_for = LITE_RUNTIME;\n", "2:1", "file options are not supported"},
      {head + "import public \"b.proto\";\n", "2:8", "'import public' is not supported"},
      {head + "message M {\n  required uint32 x = 1;\n}\n", "3:3", "required fields"},
      {head + "message M {\n  message N {}\n}\n", "3:3", "nested messages"},
      {head + "message M {\n  oneof o { uint32 x = 1; }\n}\n", "3:3", "'oneof' is not supported"},
      {head + "message M {\n  uint32 x = 1;\n}\n", "3:3", "needs the label optional or repeated"},
      {head + "message M {\n  optional group G = 1 {}\n}\n", "3:12", "groups are not supported"},
      {head + "message M {\n  optional double x = 1;\n}\n", "3:3",
       "type 'double' is not supported"},
      {head + "message M {\n  optional Other x = 1;\n}\n", "3:3", "type 'Other' is not defined"},
      {head + "message M {\n  optional a.B x = 1;\n}\n", "3:13", "qualified type names"},
      {head + "message M {\n  repeated bool x = 1;\n}\n", "3:3", "repeated bool fields"},
      {head + "enum E { A = 0; }\nmessage M {\n  repeated E x = 1;\n}\n", "4:3",
       "repeated enum fields"},
      {head + "message M {\n  optional uint32 x = 1 [packed = true];\n}\n", "3:3",
       "[packed = true] applies only"},
      {head + "message M {\n  optional uint32 x = 1 [default = -1];\n}\n", "3:36",
       "default -1 is out of range for uint32"},
      {head + "message M {\n  optional uint32 x = 1 [default = 1.5];\n}\n", "3:36",
       "only integer, true/false and enum value defaults"},
      {head + "message M {\n  enum E { A = 0; }\n  optional E x = 1 [default = B];\n}\n", "4:31",
       "'B' is not a value of enum 'E'"},
      {head + "message M {\n  optional uint32 x = 1 [json_name = \"y\"];\n}\n", "3:26",
       "field option 'json_name'"},
      {head + "message M {\n  optional uint32 x = 0;\n}\n", "3:23", "outside 1 to 536870911"},
      {head + "message M {\n  optional uint32 x = 19500;\n}\n", "3:23",
       "reserved for the protobuf"},
      {head + "message M {\n  optional uint32 x = 1;\n  optional uint32 y = 1;\n}\n", "4:3",
       "field number 1 is already used by 'x'"},
      {head + "message M {\n  optional uint32 x = 1;\n  optional uint64 x = 2;\n}\n", "4:3",
       "'x' is already defined in message 'M'"},
      {head + "message M {\n  reserved 2 to 4;\n  optional uint32 x = 3;\n}\n", "4:3",
       "field number 3 is reserved"},
      {head + "enum E {\n  A = 0;\n  B = 0;\n}\n", "4:3", "set 'option allow_alias = true;'"},
      {head + "enum E {\n  option allow_alias = true;\n  A = 0;\n}\n", "2:1",
       "allows aliases but has none"},
      {head + "enum E {\n  A = 0 [weird = 1];\n}\n", "3:10", "enum value option 'weird'"},
      {head + "enum E { A = 2147483648; }\n", "2:14", "outside the 32-bit signed range"},
      {head + "enum E { A = 0; }\nenum F { A = 1; }\n", "3:10",
       "'A' is already defined at a.proto:2"},
      {head + "message M {}\nmessage M {}\n", "3:1", "'M' is already defined"},
      {head + "message M {\n  enum E { X = 0; }\n  optional uint32 X = 1;\n}\n", "4:3",
       "'X' is already defined in message 'M'"},
      {head + "message M {\n  optional uint32 uplink = 1;\n  optional bool has_uplink = 2;\n}\n",
       "4:3", "'hasUplink' clashes with a member generated for a.proto:3"},
      {head + "message M {\n  optional uint32 class = 1;\n}\n", "3:3", "'class' is a C++ keyword"},
      {head + "message M {\n  optional uint32 hash = 1;\n}\n", "3:3",
       "clashes with an operation of every message class"},
      {head + "message M {\n  optional uint32 core = 1;\n}\n", "3:3", "would hide a namespace"},
      {head + "message M {\n  optional N n = 1;\n}\nmessage N {\n  repeated M m = 1;\n}\n", "6:3",
       "message types nest without end"},
      {head + "message M {\n  optional uint32 x = 1;\n", "4:1", "expected a field, an enum or '}'"},
      {head + "/* open\nmessage M {}\n", "2:1", "comment is not closed"},
      {head + "import \"b.proto\n", "2:8", "string is not closed"},
      {head + "import \"missing.proto\";\n", "2:1", "schema file \"missing.proto\" is not found"},
      {head + "import \"../x.proto\";\n", "2:1", "must be relative to the schema root"},
      {head + "message M {\n  optional uint32 x = 1\n}\n", "4:1", "expected ';', found '}'"},
      {head + "message M { optional uint32 x = 1; } $\n", "2:38", "unexpected character '$'"},
  };
  for (const auto& c : cases) {
    try {
      load({{"a.proto", c.text}});
      // This failure doesn't stop the loop, so one run reports every schema that was wrongly
      // accepted.
      ADD_FAILURE() << "accepted:\n" << c.text;
    } catch (const SchemaError& e) {
      // The colon after the column makes the match exact: an expected 3:3 doesn't accept an error
      // at 3:36.
      EXPECT_THAT(e.what(), ::testing::StartsWith("a.proto:" + c.where + ": error: ")) << c.text;
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.text;
    }
  }
}

TEST(PbgenParserTest, ImportsAreCheckedAcrossFiles) {
  const std::string head = "syntax = \"proto2\";\n";
  {
    // A type of another file that this file does not import.
    const Files files = {{"a.proto", head + "message M {\n  optional N n = 1;\n}\n"},
                         {"b.proto", head + "message N {}\n"}};
    try {
      // Both files are named so that N is known to the loader. With a.proto alone, the error would
      // be that the type is not defined, which the table above covers.
      load(files, {"a.proto", "b.proto"});
      ADD_FAILURE();
    } catch (const SchemaError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("a.proto:3:3: error: type 'N' is defined in "
                                                 "\"b.proto\", which this file does not import"));
    }
  }
  {
    // Loading starts from a.proto alone, so the import in b.proto closes the cycle and is the one
    // reported.
    const Files files = {{"a.proto", head + "import \"b.proto\";\n"},
                         {"b.proto", head + "import \"a.proto\";\n"}};
    try {
      load(files);
      ADD_FAILURE();
    } catch (const SchemaError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(
                                "b.proto:2:1: error: import cycle: a.proto -> b.proto -> a.proto"));
    }
  }
  {
    // The same file imported twice is read once.
    const Files files = {{"a.proto", head + "import \"c.proto\";\nimport \"b.proto\";\n"},
                         {"b.proto", head + "import \"c.proto\";\n"},
                         {"c.proto", head + "message C {}\n"}};
    // c.proto is reached three ways: from a.proto, through b.proto and as a named path. A single
    // message C shows that it was neither read again nor taken for a cycle.
    EXPECT_EQ(load(files, {"a.proto", "c.proto"}).messages.size(), 1u);
  }
}

// An empty result means that list and schemas agree; pbgen stops with an error on anything else.
// The second check differs in both directions at once, B missing from the list and C missing from
// the schemas, and one text must report both.
TEST(PbgenLoaderTest, TheBuildsClassListMustMatchTheSchemas) {
  const Schema s = load({{"a.proto", "syntax = \"proto2\";\nmessage A {}\nmessage B {}\n"}});
  EXPECT_EQ(classListDifference(s, {"A", "B"}), "");
  EXPECT_THAT(classListDifference(s, {"A", "C"}),
              ::testing::AllOf(::testing::HasSubstr("a.proto:3: message B is not found"),
                               ::testing::HasSubstr("found a message C that no schema defines")));
}

}  // namespace
}  // namespace pbgen
