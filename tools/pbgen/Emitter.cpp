#include "tools/pbgen/Emitter.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace pbgen {

namespace {

// ---- What each field kind turns into ---------------------------------------

bool isObject(const Field& f) {
  return f.kind == Field::Kind::Message ||
         (f.kind == Field::Kind::Scalar &&
          (f.scalar == Scalar::Bytes || f.scalar == Scalar::String));
}

bool isOptionalScalar(const Field& f) {
  return !f.repeated && !isObject(f);
}

// Storage type of an optional scalar (an enum is stored as its 32-bit value).
std::string scalarType(const Field& f) {
  if (f.kind == Field::Kind::Enum) return "std::int32_t";
  switch (f.scalar) {
    case Scalar::UInt32:
      return "std::uint32_t";
    case Scalar::UInt64:
      return "std::uint64_t";
    case Scalar::Int32:
    case Scalar::SInt32:
      return "std::int32_t";
    case Scalar::Bool:
      return "bool";
    case Scalar::Bytes:
      return "core::Data";
    case Scalar::String:
      return "core::Text";
  }
  return {};
}

std::string getterType(const Field& f) {
  if (f.kind == Field::Kind::Enum) return f.enumType->qualifiedName();
  return scalarType(f);
}

// The runtime's name of a repeated scalar field's storage ("UInt32").
std::string repeatedKind(const Field& f) {
  switch (f.scalar) {
    case Scalar::UInt64:
      return "UInt64";
    case Scalar::SInt32:
      return "Int32";
    default:
      return "UInt32";
  }
}

std::string repeatedReader(const Field& f) {
  switch (f.scalar) {
    case Scalar::UInt64:
      return "readUInt64Values";
    case Scalar::SInt32:
      return "readSInt32Values";
    default:
      return "readUInt32Values";
  }
}

std::string writerFunction(const Field& f) {
  if (f.kind == Field::Kind::Enum) return "PBDataWriterWriteInt32Field";
  switch (f.scalar) {
    case Scalar::UInt32:
      return "PBDataWriterWriteUint32Field";
    case Scalar::UInt64:
      return "PBDataWriterWriteUint64Field";
    case Scalar::Int32:
      return "PBDataWriterWriteInt32Field";
    case Scalar::SInt32:
      return "PBDataWriterWriteSint32Field";
    case Scalar::Bool:
      return "PBDataWriterWriteBOOLField";
    case Scalar::Bytes:
      return "PBDataWriterWriteDataField";
    case Scalar::String:
      return "PBDataWriterWriteStringField";
  }
  return {};
}

// The packed-run writer of a repeated scalar: PBDataWriterWriteXField ->
// PBDataWriterWritePackedX.
std::string packedWriterFunction(const Field& f) {
  std::string name = writerFunction(f);
  name.insert(std::string("PBDataWriterWrite").size(), "Packed");
  return name.substr(0, name.size() - std::string("Field").size());
}

// The value of a varint just read, converted by the field's type.
std::string readVarint(const Field& f) {
  const std::string v = "PBReaderReadVarint(reader)";
  if (f.kind == Field::Kind::Enum) {
    return "static_cast<std::int32_t>(static_cast<std::uint32_t>(" + v + "))";
  }
  switch (f.scalar) {
    case Scalar::UInt32:
      return "static_cast<std::uint32_t>(" + v + ")";
    case Scalar::UInt64:
      return v;
    case Scalar::Int32:
      return "static_cast<std::int32_t>(static_cast<std::uint32_t>(" + v + "))";
    case Scalar::SInt32:
      return "PBDecodeZigZag32(" + v + ")";
    case Scalar::Bool:
      return v + " != 0";
    default:
      return {};
  }
}

// The call of an enum field's name function on `value`.
std::string enumNameCall(const Field& f, const std::string& value) {
  const Enum& e = *f.enumType;
  const std::string scope = e.owner == nullptr ? "" : e.owner->name + "::";
  return scope + e.name + "_Name(" + value + ")";
}

// What the dictionary value of a present optional field other than an enum
// (see dictionary()) is built from.
std::string dictionaryValue(const Field& f) {
  const std::string s = "_" + f.property;
  if (f.kind == Field::Kind::Message) return s + "->dictionaryRepresentation()";
  switch (f.scalar) {
    case Scalar::UInt32:
      return "core::Number::fromUInt32(" + s + ")";
    case Scalar::UInt64:
      return "core::Number::fromUInt64(" + s + ")";
    case Scalar::Int32:
    case Scalar::SInt32:
      return "core::Number::fromInt32(" + s + ")";
    case Scalar::Bool:
      return "core::Number::fromBool(" + s + ")";
    case Scalar::Bytes:
    case Scalar::String:
      return "*" + s;
  }
  return {};
}

// A present scalar widened to 64 bits for the hash.
std::string widened(const Field& f, const std::string& s) {
  if (f.kind == Field::Kind::Enum) {
    return "static_cast<std::uint64_t>(static_cast<std::int64_t>(" + s + "))";
  }
  switch (f.scalar) {
    case Scalar::UInt32:
      return "static_cast<std::uint64_t>(" + s + ")";
    case Scalar::UInt64:
      return s;
    case Scalar::Int32:
    case Scalar::SInt32:
      return "static_cast<std::uint64_t>(static_cast<std::int64_t>(" + s + "))";
    case Scalar::Bool:
      return "static_cast<std::uint64_t>(" + s + " ? 1 : 0)";
    default:
      return {};
  }
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string typeComment(const Field& f) {
  std::string t = f.repeated ? (f.packed ? "packed repeated " : "repeated ") : "optional ";
  t += f.typeName;
  if (f.defaultText) t += " [default = " + *f.defaultText + "]";
  return t;
}

// The message classes whose headers a class needs: its element classes.
std::vector<const Message*> elementClasses(const Message& m) {
  std::vector<const Message*> out;
  for (const Field& f : m.fields) {
    if (f.kind == Field::Kind::Message &&
        std::find(out.begin(), out.end(), f.messageType) == out.end()) {
      out.push_back(f.messageType);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Message* a, const Message* b) { return a->name < b->name; });
  return out;
}

bool usesTopLevelEnum(const Message& m) {
  return std::any_of(m.fields.begin(), m.fields.end(), [](const Field& f) {
    return f.kind == Field::Kind::Enum && f.enumType->owner == nullptr;
  });
}

// Fields in the byte order of their keys, as the dictionary holds them.
std::vector<const Field*> byKey(const Message& m) {
  std::vector<const Field*> out;
  for (const Field& f : m.fields) out.push_back(&f);
  std::sort(out.begin(), out.end(), [](const Field* a, const Field* b) { return a->key < b->key; });
  return out;
}

// ---- Enums ---------------------------------------------------------------

// The enum's type with its constants, at the given indent.
void enumDeclaration(std::ostringstream& o, const Enum& e, const std::string& indent) {
  o << indent << "enum " << e.name << " : std::int32_t {\n";
  for (const auto& v : e.values) o << indent << "  " << v.name << " = " << v.number << ",\n";
  o << indent << "};\n";
}

// Name_ and Parse_ of an enum: the first name of a value, and the first
// value of a name in declaration order.
void enumFunctions(std::ostringstream& o, const Enum& e, const std::string& scope) {
  o << "std::string_view " << scope << e.name << "_Name(std::int32_t value) {\n";
  o << "  switch (value) {\n";
  std::set<std::int32_t> seen;
  for (const auto& v : e.values) {
    if (!seen.insert(v.number).second) continue;  // an alias keeps the first name
    o << "    case " << v.number << ":\n";
    o << "      return " << quoted(v.name) << ";\n";
  }
  o << "    default:\n";
  o << "      return {};\n";
  o << "  }\n";
  o << "}\n\n";
  o << "bool " << scope << e.name << "_Parse(std::string_view name, std::int32_t* value) {\n";
  o << "  static constexpr struct {\n";
  o << "    std::string_view name;\n";
  o << "    std::int32_t value;\n";
  o << "  } kValues[] = {\n";
  for (const auto& v : e.values) o << "      {" << quoted(v.name) << ", " << v.number << "},\n";
  o << "  };\n";
  o << "  for (const auto& entry : kValues) {\n";
  o << "    if (entry.name == name) {\n";
  o << "      *value = entry.value;\n";
  o << "      return true;\n";
  o << "    }\n";
  o << "  }\n";
  o << "  return false;\n";
  o << "}\n\n";
}

std::string enumsHeader(const Schema& schema) {
  std::ostringstream o;
  o << "#pragma once\n";
  o << "// Generated by pbgen from the message schemas; do not edit.\n";
  o << "// The top-level enumerations that several message classes share. _Name\n";
  o << "// gives a value's first name (empty for a value without one); _Parse the\n";
  o << "// value of the first equal name in declaration order.\n\n";
  o << "#include <cstdint>\n#include <string_view>\n\n";
  for (const Enum* e : schema.enums) {
    o << "// From " << e->where.file << ".\n";
    enumDeclaration(o, *e, "");
    o << "std::string_view " << e->name << "_Name(std::int32_t value);\n";
    o << "bool " << e->name << "_Parse(std::string_view name, std::int32_t* value);\n\n";
  }
  return o.str();
}

std::string enumsSource(const Schema& schema, const EmitOptions& options) {
  std::ostringstream o;
  o << "// Generated by pbgen from the message schemas; do not edit.\n\n";
  o << "#include \"" << options.genInclude << kEnumsHeader << "\"\n\n";
  for (const Enum* e : schema.enums) enumFunctions(o, *e, "");
  return o.str();
}

// ---- Class header ----------------------------------------------------------

void fieldAccessors(std::ostringstream& o, const Field& f) {
  const std::string& x = f.property;
  const std::string& X = f.Property;
  const std::string s = "_" + x;
  o << "  // " << f.number << " " << quoted(f.key) << ": " << typeComment(f) << ".\n";
  if (isOptionalScalar(f)) {
    const std::string bit = std::to_string(f.hasBit);
    const std::string t = getterType(f);
    if (f.kind == Field::Kind::Enum) {
      const std::string fallback =
          f.defaultValue ? *f.defaultValue
                         : f.enumType->qualifiedName() + "::" + f.enumType->values.front().name;
      o << "  " << t << " " << x << "() const {\n";
      o << "    return _has.test(" << bit << ") ? static_cast<" << t << ">(" << s
        << ") : " << fallback << ";\n";
      o << "  }\n";
    } else if (f.defaultValue) {
      o << "  " << t << " " << x << "() const { return _has.test(" << bit << ") ? " << s << " : "
        << *f.defaultValue << "; }\n";
    } else {
      o << "  " << t << " " << x << "() const { return " << s << "; }\n";
    }
    o << "  void set" << X << "(" << scalarType(f) << " value) {\n";
    o << "    " << s << " = value;\n";
    o << "    _has.set(" << bit << ");\n";
    o << "  }\n";
    o << "  bool has" << X << "() const { return _has.test(" << bit << "); }\n";
    o << "  void setHas" << X << "(bool value) { _has.set(" << bit << ", value); }\n";
    if (f.kind == Field::Kind::Enum) {
      o << "  static std::string " << x << "AsString(std::int32_t value);\n";
      o << "  static " << t << " StringAs" << X << "(std::string_view text);\n";
    }
  } else if (!f.repeated && f.kind == Field::Kind::Message) {
    const std::string t = "std::shared_ptr<" + f.messageType->name + ">";
    o << "  const " << t << "& " << x << "() const { return " << s << "; }\n";
    o << "  void set" << X << "(" << t << " value) { " << s << " = std::move(value); }\n";
    o << "  bool has" << X << "() const { return " << s << " != nullptr; }\n";
  } else if (!f.repeated) {
    const std::string t = "std::optional<" + scalarType(f) + ">";
    o << "  const " << t << "& " << x << "() const { return " << s << "; }\n";
    o << "  void set" << X << "(" << t << " value) { " << s << " = std::move(value); }\n";
    o << "  bool has" << X << "() const { return " << s << ".has_value(); }\n";
  } else if (f.kind == Field::Kind::Message) {
    const std::string& E = f.messageType->name;
    const std::string a = "std::shared_ptr<PBArray<" + E + ">>";
    o << "  // No array until the first element is added or an array is set.\n";
    o << "  const " << a << "& " << x << "() const { return " << s << "; }\n";
    o << "  void set" << X << "(" << a << " array) { " << s << " = std::move(array); }\n";
    o << "  std::uint64_t " << x << "Count() const { return " << s << " ? " << s
      << "->size() : 0; }\n";
    o << "  void clear" << X << "() {\n";
    o << "    if (" << s << ") " << s << "->clear();\n";
    o << "  }\n";
    o << "  // Throws std::invalid_argument for nullptr.\n";
    o << "  void add" << f.Element << "(std::shared_ptr<" << E << "> element);\n";
    o << "  // nullptr without an array; std::out_of_range past its end.\n";
    o << "  std::shared_ptr<" << E << "> " << f.element << "AtIndex(std::uint64_t index) const;\n";
    o << "  static const PBCodableClass& " << f.element << "Type();\n";
  } else {
    const std::string t = scalarType(f);
    const std::string k = repeatedKind(f);
    o << "  const " << t << "* " << x << "() const { return " << s << ".list; }\n";
    o << "  std::uint64_t " << x << "Count() const { return " << s << ".count; }\n";
    o << "  void clear" << X << "() { PBRepeated" << k << "Clear(&" << s << "); }\n";
    o << "  void add" << f.Element << "(" << t << " value) { PBRepeated" << k << "Add(&" << s
      << ", value); }\n";
    o << "  // Throws std::out_of_range for an index not below the count.\n";
    o << "  " << t << " " << f.element << "AtIndex(std::uint64_t index) const;\n";
    o << "  void set" << X << "(const " << t << "* values, std::uint64_t count) {\n";
    o << "    PBRepeated" << k << "Set(&" << s << ", values, count);\n";
    o << "  }\n";
  }
  o << "\n";
}

void fieldStorage(std::ostringstream& o, const Field& f) {
  const std::string s = "_" + f.property;
  if (isOptionalScalar(f)) {
    if (f.scalar == Scalar::Bool && f.kind == Field::Kind::Scalar) {
      o << "  bool " << s << " = false;\n";
    } else {
      o << "  " << scalarType(f) << " " << s << " = 0;\n";
    }
  } else if (!f.repeated && f.kind == Field::Kind::Message) {
    o << "  std::shared_ptr<" << f.messageType->name << "> " << s << ";\n";
  } else if (!f.repeated) {
    o << "  std::optional<" << scalarType(f) << "> " << s << ";\n";
  } else if (f.kind == Field::Kind::Message) {
    o << "  std::shared_ptr<PBArray<" << f.messageType->name << ">> " << s << ";\n";
  } else {
    o << "  PBRepeated" << repeatedKind(f) << " " << s << ";\n";
    if (f.packed) o << "  PBCountedSize " << s << "Run;\n";
  }
}

std::string classHeader(const Message& m, const EmitOptions& options) {
  const std::string& C = m.name;
  std::ostringstream o;
  o << "#pragma once\n";
  o << "// Generated by pbgen from " << m.file << "; do not edit.\n\n";
  o << "#include <bitset>\n#include <cstdint>\n#include <memory>\n#include <optional>\n";
  o << "#include <string>\n#include <string_view>\n\n";
  o << "#include \"platform/pb/PBCodable.h\"\n";
  if (usesTopLevelEnum(m)) o << "#include \"" << options.genInclude << kEnumsHeader << "\"\n";
  for (const Message* e : elementClasses(m)) {
    o << "#include \"" << options.genInclude << e->name << ".h\"\n";
  }
  o << "\n";
  o << "class " << C << " final : public PBCodable {\n";
  o << " public:\n";
  for (const auto& e : m.enums) {
    enumDeclaration(o, *e, "  ");
    o << "\n";
  }
  o << "  static const PBCodableClass& classObject();\n";
  o << "  // A new message read from the bytes, or nullptr when they do not read as one.\n";
  o << "  static std::shared_ptr<" << C << "> initWithData(const core::Data& data);\n\n";
  for (const Field* f : m.byNumber()) fieldAccessors(o, *f);
  o << "  const PBCodableClass& codableClass() const override { return classObject(); }\n";
  o << "  bool readFrom(PBDataReader& reader) override;\n";
  o << "  void writeTo(PBDataWriter& writer) const override;\n";
  o << "  void copyTo(" << C << "& other) const;\n";
  o << "  void copyTo(PBCodable& other) const override;\n";
  o << "  std::shared_ptr<" << C << "> copyWithZone() const;\n";
  o << "  std::shared_ptr<PBCodable> copyCodable() const override { return copyWithZone(); }\n";
  o << "  bool isEqual(const PBCodable& object) const override;\n";
  o << "  std::uint64_t hash() const override;\n";
  o << "  void mergeFrom(const " << C << "& other);\n";
  o << "  void mergeFrom(const PBCodable& other) override;\n";
  o << "  core::Dictionary dictionaryRepresentation() const override;\n";
  o << "  std::size_t byteSize() const override;\n";
  o << "\n private:\n";
  o << "  friend bool " << C << "ReadFrom(" << C << "& message, PBDataReader& reader);\n\n";
  for (const auto& e : m.enums) {
    o << "  static std::string_view " << e->name << "_Name(std::int32_t value);\n";
    o << "  static bool " << e->name << "_Parse(std::string_view name, std::int32_t* value);\n";
  }
  if (!m.enums.empty()) o << "\n";
  if (m.hasBitCount > 0) o << "  std::bitset<" << m.hasBitCount << "> _has;\n";
  for (const Field* f : m.byNumber()) fieldStorage(o, *f);
  // The raw writer, called by the runtime's encoders right after byteSize().
  o << "\n  friend class PBCodable;\n";
  o << "  std::uint8_t* writeCounted(std::uint8_t* out) const override;\n";
  o << "};\n\n";
  o << "// Reads fields into the message until the end of the reader's section, an\n";
  o << "// end-group key or an error; YES when it ends without an error.\n";
  o << "bool " << C << "ReadFrom(" << C << "& message, PBDataReader& reader);\n";
  return o.str();
}

// ---- Class source ----------------------------------------------------------

// The wire type that the writers give the field.
unsigned writtenWireType(const Field& f) {
  return isObject(f) || (f.repeated && f.packed) ? 2 : 0;
}

std::string caseLabel(const Field& f) {
  return "field" + std::to_string(f.number);
}

// Goes straight to `next`'s case when its key, as the writers write it, comes
// next: the general loop would read that key and take that case. A field's
// read leaves an error with bytes left in the section only for texts, bytes
// and repeated scalars (a length or packed run that does not fit); after any
// other field an error leaves no byte to match, so only those test it.
void predictKey(std::ostringstream& o, const Field& after, const Field& next) {
  const bool mayLeaveError = !isOptionalScalar(after) && after.kind != Field::Kind::Message;
  const unsigned type = writtenWireType(next);
  o << "        if (" << (mayLeaveError ? "reader._error == 0 && " : "") << "PBReaderSkipKey<"
    << ((next.number << 3) | type) << "u>(reader)) {\n";
  if (next.repeated && next.kind != Field::Kind::Message) o << "          type = " << type << ";\n";
  o << "          goto " << caseLabel(next) << ";\n";
  o << "        }\n";
}

// How many of the fields declared after a field its case expects next, in
// turn: enough that a few absent optional fields in a row still leave a
// direct way on (each key that does not come costs one compare of a byte).
constexpr std::size_t kExpectedFields = 8;

void readerCase(std::ostringstream& o, const std::vector<const Field*>& fields, std::size_t i) {
  const Field& f = *fields[i];
  const std::string s = "message._" + f.property;
  o << "      case " << f.number << ":\n";
  o << "      " << caseLabel(f) << ":\n";
  if (isOptionalScalar(f)) {
    o << "        has.set(" << f.hasBit << ");\n";
    o << "        " << s << " = " << readVarint(f) << ";\n";
  } else if (f.kind == Field::Kind::Message) {
    const std::string& E = f.messageType->name;
    o << "      {\n";
    // The element joins the message first and is read in place, so that
    // its owner never changes hands while it is read.
    o << "        auto element = PBCodable::makeEmpty<" << E << ">();\n";
    o << "        " << E << "& read = *element;\n";
    if (f.repeated) {
      o << "        if (!" << s << ") {\n";
      o << "          " << s << " = PBCodable::makeEmptyArray<" << E << ">();\n";
      o << "          " << s << "->reserve(messages::detail::countElements<"
        << ((f.number << 3) | 2) << "u>(reader));\n";
      o << "        }\n";
      o << "        " << s << "->push_back(std::move(element));\n";
    } else {
      o << "        " << s << " = std::move(element);\n";
    }
    o << "        PBDataReaderMark mark;\n";
    o << "        if (!PBReaderPlaceMark(reader, &mark) || !" << E
      << "ReadFrom(read, reader)) return false;\n";
    o << "        PBReaderRecallMark(reader, &mark);\n";
    o << "      }\n";
  } else if (f.repeated) {
    o << "        if (!messages::detail::" << repeatedReader(f) << "(reader, type, &" << s
      << ")) return false;\n";
  } else {
    const std::string fn =
        f.scalar == Scalar::Bytes ? "PBReaderReadDataInto" : "PBReaderReadStringInto";
    o << "        " << fn << "(reader, " << s << ");\n";
  }
  // The writers write the elements of an unpacked repeated field one after
  // the other, and then the next field.
  if (f.repeated && writtenWireType(f) == 0) predictKey(o, f, f);
  for (std::size_t k = i + 1; k < fields.size() && k <= i + kExpectedFields; ++k) {
    predictKey(o, f, *fields[k]);
  }
  o << "        break;\n";
}

void staticReader(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  const std::vector<const Field*> fields = m.byNumber();
  // The message and the reader never overlap; saying so lets the reader's
  // position stay in a register across the stores into the message.
  o << "bool " << C << "ReadFrom(" << C
    << "& __restrict message, PBDataReader& __restrict reader) {\n";
  if (fields.empty()) {
    o << "  static_cast<void>(message);\n";
  } else {
    o << "  static_assert(messages::detail::noneInMetricIdRange<";
    for (std::size_t i = 0; i < fields.size(); ++i) o << (i > 0 ? ", " : "") << fields[i]->number;
    o << ">,\n";
    o << "                \"a field number of " << C << " is in the metric-ID range\");\n";
  }
  // Declared before the first jump into the loop, which may not pass them.
  if (m.hasBitCount > 0) {
    o << "  messages::detail::PendingHasBits<" << m.hasBitCount << "> has(message._has);\n";
  }
  o << "  std::uint64_t key = 0;\n";
  o << "  std::uint8_t type = 0;\n";
  o << "  std::uint32_t field = 0;\n";
  if (!fields.empty()) {
    const Field& first = *fields.front();
    const unsigned firstType = writtenWireType(first);
    o << "  if (reader._error == 0 && PBReaderSkipKey<" << ((first.number << 3) | firstType)
      << "u>(reader)) {\n";
    if (first.repeated && first.kind != Field::Kind::Message) {
      o << "    type = " << firstType << ";\n";
    }
    o << "    goto " << caseLabel(first) << ";\n";
    o << "  }\n";
  }
  o << "  while (reader._pos < reader._length) {\n";
  o << "    if (reader._error) break;\n";
  o << "    key = PBReaderReadVarint(reader);\n";
  o << "    type = static_cast<std::uint8_t>(key & 7);\n";
  o << "    if (reader._error || type == 4) break;\n";
  o << "    field = static_cast<std::uint32_t>(key >> 3);\n";
  o << "    if (messages::detail::isMetricIdTag(field, &" << C << "::classObject)) {\n";
  o << "      messages::detail::logUnknownTag(field, PBReaderReadVarint(reader));\n";
  o << "      continue;\n";
  o << "    }\n";
  o << "    switch (field) {\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    readerCase(o, fields, i);
  }
  o << "      default:\n";
  o << "        if (!PBReaderSkipValueWithTag(reader, field, type)) return false;\n";
  o << "        break;\n";
  o << "    }\n";
  o << "  }\n";
  o << "  return reader._error == 0;\n";
  o << "}\n\n";
}

// The raw counterpart of a field writer: PBDataWriterWriteXField -> PBRawWriteXField.
std::string rawWriterFunction(const Field& f) {
  return "PBRawWrite" + writerFunction(f).substr(std::string("PBDataWriterWrite").size());
}

// The raw counterpart of a packed-run writer.
std::string rawPackedWriterFunction(const Field& f) {
  return "PBRawWrite" + packedWriterFunction(f).substr(std::string("PBDataWriterWrite").size());
}

// writeTo counts once and writes raw; writeCounted writes every field in
// field-number order through one pointer, with the sizes that byteSize has
// just remembered.
void writer(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  o << "void " << C << "::writeTo(PBDataWriter& writer) const {\n";
  o << "  countAndWrite(writer);\n";
  o << "}\n\n";
  // The bytes never overlap the message, and the has bits are read once:
  // neither is read again after each store through `out`.
  o << "std::uint8_t* " << C << "::writeCounted(std::uint8_t* __restrict out) const {\n";
  if (m.hasBitCount > 0) o << "  const auto has = _has;\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    const std::string n = std::to_string(f.number);
    if (isOptionalScalar(f)) {
      o << "  if (has.test(" << f.hasBit << ")) out = " << rawWriterFunction(f) << "(out, " << s
        << ", " << n << ");\n";
    } else if (!f.repeated && f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") out = writeSubmessage(out, *" << s << ", " << n << ");\n";
    } else if (!f.repeated) {
      o << "  if (" << s << ") out = " << rawWriterFunction(f) << "(out, *" << s << ", " << n
        << ");\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") {\n";
      o << "    for (const auto& element : *" << s << ") out = writeSubmessage(out, *element, " << n
        << ");\n";
      o << "  }\n";
    } else if (f.packed) {
      o << "  if (" << s << ".count > 0) {\n";
      o << "    out = " << rawPackedWriterFunction(f) << "(out, " << s << ".list, " << s
        << ".count, " << s << "Run.counted(), " << n << ");\n";
      o << "  }\n";
    } else {
      o << "  for (std::uint64_t i = 0; i < " << s << ".count; ++i) {\n";
      o << "    out = " << rawWriterFunction(f) << "(out, " << s << ".list[i], " << n << ");\n";
      o << "  }\n";
    }
  }
  o << "  return out;\n";
  o << "}\n\n";
}

// The size counterpart of a field writer: PBDataWriterWriteXField -> PBSizeOfXField.
std::string sizeFunction(const Field& f) {
  return "PBSizeOf" + writerFunction(f).substr(std::string("PBDataWriterWrite").size());
}

// The size counterpart of a packed-run writer, for its values alone:
// PBDataWriterWritePackedX -> PBSizeOfPackedXValues.
std::string packedSizeFunction(const Field& f) {
  return "PBSizeOf" + packedWriterFunction(f).substr(std::string("PBDataWriterWrite").size()) +
         "Values";
}

// What writeCounted writes, counted field by field in the same order; the
// message's size and each packed run's are remembered for it.
void byteSize(std::ostringstream& o, const Message& m) {
  o << "std::size_t " << m.name << "::byteSize() const {\n";
  o << "  std::size_t size = 0;\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    const std::string n = std::to_string(f.number);
    if (isOptionalScalar(f)) {
      o << "  if (_has.test(" << f.hasBit << ")) size += " << sizeFunction(f) << "(" << s << ", "
        << n << ");\n";
    } else if (!f.repeated && f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") size += sizeOfSubmessage(*" << s << ", " << n << ");\n";
    } else if (!f.repeated) {
      o << "  if (" << s << ") size += " << sizeFunction(f) << "(*" << s << ", " << n << ");\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") {\n";
      o << "    for (const auto& element : *" << s << ") size += sizeOfSubmessage(*element, " << n
        << ");\n";
      o << "  }\n";
    } else if (f.packed) {
      o << "  if (" << s << ".count > 0) {\n";
      o << "    const std::size_t run = " << packedSizeFunction(f) << "(" << s << ".list, " << s
        << ".count);\n";
      o << "    size += PBSizeOfPackedRun(" << s << "Run.remember(run), " << n << ");\n";
      o << "  }\n";
    } else {
      o << "  for (std::uint64_t i = 0; i < " << s << ".count; ++i) {\n";
      o << "    size += " << sizeFunction(f) << "(" << s << ".list[i], " << n << ");\n";
      o << "  }\n";
    }
  }
  o << "  return rememberSize(size);\n";
  o << "}\n\n";
}

void copyTo(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  o << "void " << C << "::copyTo(" << C << "& other) const {\n";
  o << "  if (&other == this) return;\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    if (isOptionalScalar(f)) {
      o << "  if (_has.test(" << f.hasBit << ")) {\n";
      o << "    other." << s << " = " << s << ";\n";
      o << "    other._has.set(" << f.hasBit << ");\n";
      o << "  }\n";
    } else if (!f.repeated) {
      o << "  if (" << s << ") other." << s << " = " << s << ";\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (" << f.property << "Count() > 0) {\n";
      o << "    // The other message may share this array.\n";
      o << "    const PBArray<" << f.messageType->name << "> elements = *" << s << ";\n";
      o << "    other.clear" << f.Property << "();\n";
      o << "    for (const auto& element : elements) other.add" << f.Element << "(element);\n";
      o << "  }\n";
    } else {
      o << "  if (" << s << ".count > 0) PBRepeated" << repeatedKind(f) << "Copy(&other." << s
        << ", &" << s << ");\n";
    }
  }
  o << "}\n\n";
  o << "void " << C << "::copyTo(PBCodable& other) const {\n";
  o << "  copyTo(messages::detail::sameClass<" << C << ">(other));\n";
  o << "}\n\n";
}

void copyWithZone(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  o << "std::shared_ptr<" << C << "> " << C << "::copyWithZone() const {\n";
  o << "  auto copy = std::make_shared<" << C << ">();\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    if (isOptionalScalar(f)) {
      o << "  if (_has.test(" << f.hasBit << ")) {\n";
      o << "    copy->" << s << " = " << s << ";\n";
      o << "    copy->_has.set(" << f.hasBit << ");\n";
      o << "  }\n";
    } else if (!f.repeated && f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") copy->" << s << " = " << s << "->copyWithZone();\n";
    } else if (!f.repeated) {
      o << "  copy->" << s << " = " << s << ";\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  // An existing array is copied even when empty, so that the copy equals this.\n";
      o << "  if (" << s << ") {\n";
      o << "    copy->" << s << " = std::make_shared<PBArray<" << f.messageType->name << ">>();\n";
      o << "    copy->" << s << "->reserve(" << s << "->size());\n";
      o << "    for (const auto& element : *" << s << ") copy->" << s
        << "->push_back(element->copyWithZone());\n";
      o << "  }\n";
    } else {
      o << "  PBRepeated" << repeatedKind(f) << "Copy(&copy->" << s << ", &" << s << ");\n";
    }
  }
  o << "  return copy;\n";
  o << "}\n\n";
}

void isEqual(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  o << "bool " << C << "::isEqual(const PBCodable& object) const {\n";
  o << "  const auto* other = dynamic_cast<const " << C << "*>(&object);\n";
  o << "  if (other == nullptr) return false;\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    if (isOptionalScalar(f)) {
      const std::string b = std::to_string(f.hasBit);
      o << "  if (_has.test(" << b << ") != other->_has.test(" << b << ") || (_has.test(" << b
        << ") && " << s << " != other->" << s << ")) {\n";
      o << "    return false;\n";
      o << "  }\n";
    } else if (!f.repeated && f.kind == Field::Kind::Message) {
      o << "  if (!messages::detail::equalObjects(" << s << ", other->" << s
        << ")) return false;\n";
    } else if (!f.repeated) {
      o << "  if (" << s << " != other->" << s << ") return false;\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (!messages::detail::equalArrays(" << s << ", other->" << s << ")) return false;\n";
    } else {
      o << "  if (!PBRepeated" << repeatedKind(f) << "IsEqual(&" << s << ", &other->" << s
        << ")) return false;\n";
    }
  }
  o << "  return true;\n";
  o << "}\n\n";
}

void hash(std::ostringstream& o, const Message& m) {
  o << "std::uint64_t " << m.name << "::hash() const {\n";
  o << "  std::uint64_t h = 0;\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    if (isOptionalScalar(f)) {
      o << "  if (_has.test(" << f.hasBit << ")) h ^= messages::detail::hashScalar("
        << widened(f, s) << ");\n";
    } else if (!f.repeated && f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") h ^= " << s << "->hash();\n";
    } else if (!f.repeated) {
      o << "  if (" << s << ") h ^= messages::detail::hashBytes(*" << s << ");\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (" << s << ") h ^= messages::detail::hashArray(*" << s << ");\n";
    } else {
      o << "  h ^= PBRepeated" << repeatedKind(f) << "Hash(&" << s << ");\n";
    }
  }
  o << "  return h;\n";
  o << "}\n\n";
}

void mergeFrom(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  o << "void " << C << "::mergeFrom(const " << C << "& other) {\n";
  o << "  if (&other == this) return;\n";
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    if (isOptionalScalar(f)) {
      o << "  if (other._has.test(" << f.hasBit << ")) {\n";
      o << "    " << s << " = other." << s << ";\n";
      o << "    _has.set(" << f.hasBit << ");\n";
      o << "  }\n";
    } else if (!f.repeated && f.kind == Field::Kind::Message) {
      o << "  if (other." << s << ") {\n";
      o << "    if (" << s << ") {\n";
      o << "      " << s << "->mergeFrom(*other." << s << ");\n";
      o << "    } else {\n";
      o << "      " << s << " = other." << s << ";\n";
      o << "    }\n";
      o << "  }\n";
    } else if (!f.repeated) {
      o << "  if (other." << s << ") " << s << " = other." << s << ";\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (other." << f.property << "Count() > 0) {\n";
      o << "    // This message may share the other's array.\n";
      o << "    const PBArray<" << f.messageType->name << "> elements = *other." << s << ";\n";
      o << "    for (const auto& element : elements) add" << f.Element << "(element);\n";
      o << "  }\n";
    } else {
      o << "  for (std::uint64_t i = 0; i < other." << s << ".count; ++i) {\n";
      o << "    PBRepeated" << repeatedKind(f) << "Add(&" << s << ", other." << s << ".list[i]);\n";
      o << "  }\n";
    }
  }
  o << "}\n\n";
  o << "void " << C << "::mergeFrom(const PBCodable& other) {\n";
  o << "  mergeFrom(messages::detail::sameClass<" << C << ">(other));\n";
  o << "}\n\n";
}

// Room for exactly the entries that follow, so that the dictionary allocates
// once: the present scalars by their has bits, the present objects and
// message arrays, and every repeated scalar field (always present).
void dictionaryReserve(std::ostringstream& o, const Message& m) {
  std::size_t always = 0;
  std::string count = m.hasBitCount > 0 ? "_has.count()" : "";
  for (const Field& f : m.fields) {
    if (isOptionalScalar(f)) continue;
    std::string term;
    if (!f.repeated) {
      term = "(_" + f.property + " ? 1u : 0u)";
    } else if (f.kind == Field::Kind::Message) {
      term = "(" + f.property + "Count() > 0 ? 1u : 0u)";
    } else {
      ++always;
      continue;
    }
    count += (count.empty() ? "" : " + ") + term;
  }
  if (always > 0 || count.empty()) {
    count += (count.empty() ? "" : " + ") + std::to_string(always) + "u";
  }
  o << "  dict.reserve(" << count << ");\n";
}

void dictionary(std::ostringstream& o, const Message& m) {
  o << "core::Dictionary " << m.name << "::dictionaryRepresentation() const {\n";
  o << "  core::Dictionary dict;\n";
  dictionaryReserve(o, m);
  // The keys are emitted in ascending order, so every entry is appended.
  for (const Field* fp : byKey(m)) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    const std::string k = quoted(f.key);
    if (isOptionalScalar(f) && f.kind == Field::Kind::Enum) {
      // The name goes into the dictionary without a text in between.
      o << "  if (_has.test(" << f.hasBit << ")) messages::detail::appendEnum(dict, " << k << ", "
        << enumNameCall(f, s) << ", " << s << ");\n";
    } else if (isOptionalScalar(f)) {
      o << "  if (_has.test(" << f.hasBit << ")) dict.append(" << k << ", " << dictionaryValue(f)
        << ");\n";
    } else if (!f.repeated) {
      o << "  if (" << s << ") dict.append(" << k << ", " << dictionaryValue(f) << ");\n";
    } else if (f.kind == Field::Kind::Message) {
      o << "  if (" << f.property << "Count() > 0) {\n";
      o << "    core::Array& elements = *dict.append(" << k << ", core::Array()).array();\n";
      o << "    elements.reserve(" << s << "->size());\n";
      o << "    for (const auto& element : *" << s
        << ") elements.emplace_back(element->dictionaryRepresentation());\n";
      o << "  }\n";
    } else {
      o << "  dict.append(" << k << ", PBRepeated" << repeatedKind(f) << "NSArray(&" << s
        << "));\n";
    }
  }
  o << "  return dict;\n";
  o << "}\n\n";
}

void fieldFunctions(std::ostringstream& o, const Message& m) {
  const std::string& C = m.name;
  for (const Field* fp : m.byNumber()) {
    const Field& f = *fp;
    const std::string s = "_" + f.property;
    if (f.kind == Field::Kind::Enum && !f.repeated) {
      const Enum& e = *f.enumType;
      const std::string scope = e.owner == nullptr ? "" : e.owner->name + "::";
      const std::string t = e.qualifiedName();
      o << "std::string " << C << "::" << f.property << "AsString(std::int32_t value) {\n";
      o << "  return messages::detail::enumText(" << enumNameCall(f, "value") << ", value);\n";
      o << "}\n\n";
      o << t << " " << C << "::StringAs" << f.Property << "(std::string_view text) {\n";
      o << "  std::int32_t value = " << e.values.front().number << ";\n";
      o << "  " << scope << e.name << "_Parse(text, &value);\n";
      o << "  return static_cast<" << t << ">(value);\n";
      o << "}\n\n";
    } else if (f.repeated && f.kind == Field::Kind::Message) {
      const std::string& E = f.messageType->name;
      o << "void " << C << "::add" << f.Element << "(std::shared_ptr<" << E << "> element) {\n";
      o << "  if (!element) messages::detail::throwNullElement(" << quoted(C + "::add" + f.Element)
        << ");\n";
      o << "  if (!" << s << ") " << s << " = std::make_shared<PBArray<" << E << ">>();\n";
      o << "  " << s << "->push_back(std::move(element));\n";
      o << "}\n\n";
      o << "std::shared_ptr<" << E << "> " << C << "::" << f.element
        << "AtIndex(std::uint64_t index) const {\n";
      o << "  if (!" << s << ") return nullptr;\n";
      o << "  if (index >= " << s << "->size()) messages::detail::throwArrayIndexOutOfRange(index, "
        << s << "->size());\n";
      o << "  return (*" << s << ")[index];\n";
      o << "}\n\n";
      o << "const PBCodableClass& " << C << "::" << f.element << "Type() {\n";
      o << "  return " << E << "::classObject();\n";
      o << "}\n\n";
    } else if (f.repeated) {
      o << scalarType(f) << " " << C << "::" << f.element
        << "AtIndex(std::uint64_t index) const {\n";
      o << "  if (index >= " << s << ".count) messages::detail::throwIndexOutOfRange(index, " << s
        << ".count);\n";
      o << "  return " << s << ".list[index];\n";
      o << "}\n\n";
    }
  }
}

std::string classSource(const Message& m, const EmitOptions& options) {
  const std::string& C = m.name;
  std::ostringstream o;
  o << "// Generated by pbgen from " << m.file << "; do not edit.\n\n";
  o << "#include \"" << options.genInclude << C << ".h\"\n\n";
  o << "#include <utility>\n\n";
  o << "#include \"" << options.supportHeader << "\"\n\n";
  o << "const PBCodableClass& " << C << "::classObject() {\n";
  o << "  static const PBCodableClass object{" << quoted(C) << ", &messages::detail::create<" << C
    << ">,\n";
  o << "                                     &messages::detail::fromData<" << C << ">};\n";
  o << "  return object;\n";
  o << "}\n\n";
  o << "std::shared_ptr<" << C << "> " << C << "::initWithData(const core::Data& data) {\n";
  o << "  return PBCodable::initWithData<" << C << ">(data);\n";
  o << "}\n\n";
  for (const auto& e : m.enums) enumFunctions(o, *e, C + "::");
  fieldFunctions(o, m);
  staticReader(o, m);
  o << "bool " << C << "::readFrom(PBDataReader& reader) {\n";
  o << "  return " << C << "ReadFrom(*this, reader);\n";
  o << "}\n\n";
  writer(o, m);
  byteSize(o, m);
  copyTo(o, m);
  copyWithZone(o, m);
  isEqual(o, m);
  hash(o, m);
  mergeFrom(o, m);
  dictionary(o, m);
  std::string text = o.str();
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
  return text;
}

// ---- Registry ----------------------------------------------------------------

std::string registrySource(const Schema& schema, const EmitOptions& options) {
  std::ostringstream o;
  o << "// Generated by pbgen from the message schemas; do not edit.\n\n";
  o << "#include \"" << options.registryHeader << "\"\n\n";
  o << "#include <algorithm>\n\n";
  for (const Message* m : schema.messages) {
    o << "#include \"" << options.genInclude << m->name << ".h\"\n";
  }
  o << "\n";
  o << "std::span<const PBCodableClass* const> MessageRegistry::allClasses() {\n";
  o << "  // Sorted by name.\n";
  o << "  static const PBCodableClass* const classes[] = {\n";
  for (const Message* m : schema.messages) o << "      &" << m->name << "::classObject(),\n";
  o << "  };\n";
  o << "  return classes;\n";
  o << "}\n\n";
  o << "const PBCodableClass* MessageRegistry::classNamed(std::string_view name) {\n";
  o << "  const auto classes = allClasses();\n";
  o << "  const auto it = std::lower_bound(\n";
  o << "      classes.begin(), classes.end(), name,\n";
  o << "      [](const PBCodableClass* c, std::string_view n) { return c->name < n; });\n";
  o << "  return it != classes.end() && (*it)->name == name ? *it : nullptr;\n";
  o << "}\n";
  return o.str();
}

// ---- Test support --------------------------------------------------------------

// A value of the field's type unlike its default, varied by `k`.
std::string fillValue(const Field& f, unsigned k) {
  const unsigned long long base = static_cast<unsigned long long>(f.number) * 131 + k;
  if (f.kind == Field::Kind::Enum) {
    // The last value: the first one is the getter's answer for an absent field.
    return f.enumType->qualifiedName() + "::" + f.enumType->values.back().name;
  }
  switch (f.scalar) {
    case Scalar::UInt32:
      return std::to_string(0x80000000ull + base) + "u";
    case Scalar::UInt64:
      return std::to_string(0x8000000000000000ull + base) + "ull";
    case Scalar::Int32:
    case Scalar::SInt32: {
      long long v = -static_cast<long long>(base) - 1;
      auto literal = [](long long n) {
        return std::string("(").append(std::to_string(n)).append(")");
      };
      if (f.defaultValue && literal(v) == *f.defaultValue) --v;
      return literal(v);
    }
    case Scalar::Bool:
      return "true";
    case Scalar::Bytes:
      return "core::Data{0x00, 0xFF, " + std::to_string(f.number & 0xFF) + ", " +
             std::to_string(k) + "}";
    case Scalar::String:
      return "core::Text(\"f" + std::to_string(f.number) + " caf\\xC3\\xA9 " + std::to_string(k) +
             "\")";
  }
  return {};
}

std::string testSupportSource(const Schema& schema, const EmitOptions& options) {
  std::ostringstream o;
  o << "// Generated by pbgen from the message schemas; do not edit.\n\n";
  o << "#include \"" << options.testSupportHeader << "\"\n\n";
  o << "#include <algorithm>\n#include <memory>\n\n";
  for (const Message* m : schema.messages) {
    o << "#include \"" << options.genInclude << m->name << ".h\"\n";
  }
  o << "\nnamespace {\n\n";
  for (const Message* m : schema.messages) o << "void fill(" << m->name << "& m);\n";
  o << "\n";
  for (const Message* m : schema.messages) {
    o << "void fill(" << m->name << "& m) {\n";
    if (m->fields.empty()) o << "  static_cast<void>(m);\n";
    for (const Field* fp : m->byNumber()) {
      const Field& f = *fp;
      if (f.kind == Field::Kind::Message) {
        const std::string& E = f.messageType->name;
        const unsigned n = f.repeated ? 2 : 1;
        for (unsigned k = 0; k < n; ++k) {
          o << "  {\n";
          o << "    auto element = std::make_shared<" << E << ">();\n";
          o << "    fill(*element);\n";
          o << "    m." << (f.repeated ? "add" + f.Element : "set" + f.Property) << "(element);\n";
          o << "  }\n";
        }
      } else if (f.repeated) {
        for (unsigned k = 0; k < 3; ++k) {
          o << "  m.add" << f.Element << "(" << fillValue(f, k) << ");\n";
        }
      } else {
        o << "  m.set" << f.Property << "(" << fillValue(f, 0) << ");\n";
      }
    }
    o << "}\n\n";
  }
  o << "template <typename T>\n";
  o << "void fillAs(PBCodable& message) {\n";
  o << "  fill(dynamic_cast<T&>(message));\n";
  o << "}\n\n";
  o << "struct ClassForTest {\n";
  o << "  std::string_view name;\n";
  o << "  void (*fill)(PBCodable&);\n";
  o << "  std::vector<FieldForTest> fields;\n";
  o << "};\n\n";
  o << "const std::vector<ClassForTest>& classesForTest() {\n";
  o << "  static const std::vector<ClassForTest> classes = {\n";
  for (const Message* m : schema.messages) {
    o << "      {" << quoted(m->name) << ", &fillAs<" << m->name << ">, {\n";
    for (const Field* f : m->byNumber()) {
      o << "          {" << quoted(f->key) << ", " << f->number << ", "
        << (f->repeated ? "true" : "false") << ", "
        << (f->repeated && f->kind != Field::Kind::Message ? "true" : "false") << "},\n";
    }
    o << "      }},\n";
  }
  o << "  };\n";
  o << "  return classes;\n";
  o << "}\n\n";
  o << "const ClassForTest* classForTest(std::string_view name) {\n";
  o << "  const auto& classes = classesForTest();\n";
  o << "  const auto it = std::lower_bound(\n";
  o << "      classes.begin(), classes.end(), name,\n";
  o << "      [](const ClassForTest& c, std::string_view n) { return c.name < n; });\n";
  o << "  return it != classes.end() && it->name == name ? &*it : nullptr;\n";
  o << "}\n\n";
  o << "}  // namespace\n\n";
  o << "bool fillForTest(PBCodable& message) {\n";
  o << "  const ClassForTest* c = classForTest(message.className());\n";
  o << "  if (c == nullptr) return false;\n";
  o << "  c->fill(message);\n";
  o << "  return true;\n";
  o << "}\n\n";
  o << "const std::vector<FieldForTest>& declaredFieldsForTest(std::string_view className) {\n";
  o << "  static const std::vector<FieldForTest> none;\n";
  o << "  const ClassForTest* c = classForTest(className);\n";
  o << "  return c == nullptr ? none : c->fields;\n";
  o << "}\n";
  return o.str();
}

}  // namespace

std::vector<GeneratedFile> emitSchema(const Schema& schema, const EmitOptions& options) {
  std::vector<GeneratedFile> files;
  for (const Message* m : schema.messages) {
    files.push_back({m->name + ".h", classHeader(*m, options)});
    files.push_back({m->name + ".cpp", classSource(*m, options)});
  }
  files.push_back({kEnumsHeader, enumsHeader(schema)});
  files.push_back({kEnumsSource, enumsSource(schema, options)});
  files.push_back({kRegistrySource, registrySource(schema, options)});
  files.push_back({kTestSupportSource, testSupportSource(schema, options)});
  return files;
}

}  // namespace pbgen
