/*
 * Reads schema files with their imports, checks them and gives back one Schema with types resolved
 * and C++ names derived. Work runs in passes over shared maps: parse depth first, declare the
 * global names of all files, check enums and messages, then look for message cycles, and last
 * build the sorted lists. The order matters, because a field can be resolved only once the global
 * names are known, and the cycle search follows the type pointers that resolving sets. A broken
 * rule throws a SchemaError with its location, which ends the load. A separate function compares
 * the loaded messages with a list of names found by the build.
 */
#include "tools/pbgen/Loader.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <set>

#include "tools/pbgen/Parser.h"

namespace pbgen {

// A nested enum is prefixed with its message, so Kind inside Msg gives "Msg::Kind"; a null owner
// marks a top-level enum, whose name stands alone.
std::string Enum::qualifiedName() const {
  return owner == nullptr ? name : owner->name + "::" + name;
}

// The pointers refer into fields, so they hold only while that vector is neither resized nor
// destroyed. The declaration order in fields itself stays as it was.
std::vector<const Field*> Message::byNumber() const {
  std::vector<const Field*> out;
  for (const Field& f : fields) out.push_back(&f);
  std::sort(out.begin(), out.end(),
            [](const Field* a, const Field* b) { return a->number < b->number; });
  return out;
}

// Splits the key at underscores, drops them and changes the case of the first letter of each part:
// "user_id" gives "userId" and "URL_path" gives "uRLPath". A key of underscores alone gives an
// empty string, which callers must handle.
std::string propertyName(const std::string& key) {
  std::string out;
  bool first = true;
  std::size_t start = 0;
  // The test is <= so that an empty last part, as in "a_", is still handled: start then equals the
  // size, substr gives an empty string, and start moves past the end.
  while (start <= key.size()) {
    std::size_t end = key.find('_', start);
    if (end == std::string::npos) end = key.size();
    std::string part = key.substr(start, end - start);
    if (!part.empty()) {
      part[0] = static_cast<char>(first ? std::tolower(static_cast<unsigned char>(part[0]))
                                        : std::toupper(static_cast<unsigned char>(part[0])));
    }
    out += part;
    // Cleared even when the part was empty, so a leading underscore makes the next part upper
    // case: "_foo" gives "Foo".
    first = false;
    start = end + 1;
  }
  return out;
}

// Adds an s unless there is one at the end already: "item" gives "items", while "tags" and
// "status" stay as they are.
std::string repeatedPropertyName(const std::string& key) {
  std::string p = propertyName(key);
  if (p.empty() || p.back() != 's') p += 's';
  return p;
}

std::string capitalized(const std::string& name) {
  std::string out = name;
  // The cast matters because toupper is undefined for a negative char value other than EOF.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

namespace {

// Besides keywords the set holds final and override, which are special only in some contexts, and
// NULL, EOF, assert and errno, which as macros would be replaced inside the generated text.
const std::set<std::string>& cppKeywords() {
  static const std::set<std::string> words = {"alignas",       "alignof",     "and",
                                              "and_eq",        "asm",         "auto",
                                              "bitand",        "bitor",       "bool",
                                              "break",         "case",        "catch",
                                              "char",          "char8_t",     "char16_t",
                                              "char32_t",      "class",       "compl",
                                              "concept",       "const",       "consteval",
                                              "constexpr",     "constinit",   "const_cast",
                                              "continue",      "co_await",    "co_return",
                                              "co_yield",      "decltype",    "default",
                                              "delete",        "do",          "double",
                                              "dynamic_cast",  "else",        "enum",
                                              "explicit",      "export",      "extern",
                                              "false",         "float",       "for",
                                              "friend",        "goto",        "if",
                                              "inline",        "int",         "long",
                                              "mutable",       "namespace",   "new",
                                              "noexcept",      "not",         "not_eq",
                                              "nullptr",       "operator",    "or",
                                              "or_eq",         "private",     "protected",
                                              "public",        "register",    "reinterpret_cast",
                                              "requires",      "return",      "short",
                                              "signed",        "sizeof",      "static",
                                              "static_assert", "static_cast", "struct",
                                              "switch",        "template",    "this",
                                              "thread_local",  "throw",       "true",
                                              "try",           "typedef",     "typeid",
                                              "typename",      "union",       "unsigned",
                                              "using",         "virtual",     "void",
                                              "volatile",      "wchar_t",     "while",
                                              "xor",           "xor_eq",      "final",
                                              "override",      "NULL",        "EOF",
                                              "assert",        "errno"};
  return words;
}

// Names that generated code uses unqualified, or that name its namespaces,
// and so must not be hidden by a member of a generated class.
const std::set<std::string>& namesUsedByGeneratedCode() {
  static const std::set<std::string> names = {"std", "core", "messages", "oslog"};
  return names;
}

// Members that every generated class has.
const std::set<std::string>& familyMembers() {
  static const std::set<std::string> names = {"readFrom",
                                              "writeTo",
                                              "copyTo",
                                              "copyWithZone",
                                              "copyCodable",
                                              "isEqual",
                                              "hash",
                                              "mergeFrom",
                                              "dictionaryRepresentation",
                                              "description",
                                              "baseDescription",
                                              "className",
                                              "codableClass",
                                              "classObject",
                                              "initWithData",
                                              "data",
                                              "_has"};
  return names;
}

// C++ reserves names with a double underscore anywhere and names that start with an underscore and
// a capital: "a__b" and "_Foo" are refused here.
bool isReservedIdentifier(const std::string& name) {
  if (name.find("__") != std::string::npos) return true;
  return name.size() >= 2 && name[0] == '_' && std::isupper(static_cast<unsigned char>(name[1]));
}

bool validIdentifier(const std::string& name) {
  // The empty test comes first so that name[0] is read only when there is a character.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The tests are case-sensitive, so "class" is refused but "Class" passes. The argument what says
// which role the name plays and opens the error text.
void checkCppName(const std::string& name, const Location& where, const std::string& what) {
  if (!validIdentifier(name)) {
    throw SchemaError(where, what + " '" + name + "' is not a valid C++ identifier");
  }
  if (cppKeywords().count(name) != 0) {
    throw SchemaError(where, what + " '" + name + "' is a C++ keyword");
  }
  if (isReservedIdentifier(name)) {
    throw SchemaError(where, what + " '" + name + "' is a name that C++ reserves");
  }
  if (namesUsedByGeneratedCode().count(name) != 0) {
    throw SchemaError(where, what + " '" + name + "' would hide a namespace of the generated code");
  }
}

std::string describe(const Location& l) {
  return l.file + ":" + std::to_string(l.line);
}

// Serves a single load: the maps fill up during the passes and load moves the schema out at the
// end. The reader is held by reference and must outlive the object.
class Loader {
 public:
  explicit Loader(const SourceReader& read) : read_(read) {}

  Schema load(const std::vector<std::string>& paths) {
    // No import statement names a root file, so its own first position stands in for errors. A
    // root that an earlier one already imported is not parsed again.
    for (const std::string& p : paths) file(p, Location{p, 1, 1});
    // Runs over all files before any field is resolved, so a field may use a message that is
    // defined further down in its file.
    for (auto& f : schema_.files) declareGlobals(*f);
    for (auto& f : schema_.files) {
      for (auto& e : f->enums) checkEnum(*e);
      for (auto& m : f->messages) checkMessage(*f, *m);
    }
    // Needs a pass of its own, since the search crosses files and reads messageType of fields in
    // other messages, which is set only after checkMessage has run on those.
    for (auto& f : schema_.files)
      for (auto& m : f->messages) checkNoCycle(*m);
    for (auto& f : schema_.files) {
      // The lists hold plain pointers to objects that the files own, so they are valid only as
      // long as those files live.
      for (auto& m : f->messages) schema_.messages.push_back(m.get());
      for (auto& e : f->enums) schema_.enums.push_back(e.get());
    }
    // Sorting makes the two lists independent of the order of paths and imports. Ties cannot
    // occur, because declare has refused equal names.
    auto byName = [](const auto* a, const auto* b) { return a->name < b->name; };
    std::sort(schema_.messages.begin(), schema_.messages.end(), byName);
    std::sort(schema_.enums.begin(), schema_.enums.end(), byName);
    // A member is not moved implicitly on return, so the move is spelled out. It leaves schema_
    // without its contents.
    return std::move(schema_);
  }

 private:
  // The loader compares paths as text, so "a/../b" and "b" would count as two files and their
  // messages would clash with themselves. Refusing dot parts prevents that.
  static void checkPath(const std::string& path, const Location& where) {
    // A call of rfind with position 0 tests for a prefix. The suffix test catches "a/..", which
    // has no slash after the dots for the other tests to find.
    const bool bad = path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
                     path == ".." || path.rfind("../", 0) == 0 ||
                     path.find("/../") != std::string::npos ||
                     (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) ||
                     path.rfind("./", 0) == 0 || path.find("/./") != std::string::npos;
    if (bad) {
      throw SchemaError(where, "schema path \"" + path +
                                   "\" must be relative to the schema root, with '/' and no '.' "
                                   "or '..' parts");
    }
  }

  // Returns the parsed file for a path, loading it and its imports on first use. The location is
  // that of the import statement, so a missing file is reported where it was asked for.
  File& file(const std::string& path, const Location& importedAt) {
    checkPath(path, importedAt);
    if (auto it = done_.find(path); it != done_.end()) return *it->second;
    // A path that is open but not done is an ancestor of this import, so following it would never
    // end. The chain starts at the root file: with r importing a, a importing b and b importing a,
    // it reads "r -> a -> b -> a".
    if (std::find(open_.begin(), open_.end(), path) != open_.end()) {
      std::string chain;
      for (const auto& p : open_) chain += p + " -> ";
      throw SchemaError(importedAt, "import cycle: " + chain + path);
    }
    const std::optional<std::string> text = read_(path);
    if (!text) throw SchemaError(importedAt, "schema file \"" + path + "\" is not found");
    // Must come before the imports are followed, or a cycle back to this file would go unnoticed.
    open_.push_back(path);
    std::unique_ptr<File> f = parseFile(path, *text);
    for (const auto& i : f->imports) file(i.path, i.where);
    open_.pop_back();
    // The File stays at its heap address when ownership moves into the vector, so the reference
    // and the pointer in done_ remain valid as the vector grows.
    File& ref = *f;
    done_[path] = &ref;
    // Stored after the recursion, so a file comes after the files it imports in schema_.files.
    schema_.files.push_back(std::move(f));
    return ref;
  }

  // What a global name stands for. For an enum value, enumType is the enum that holds it. The file
  // is kept so that resolve can test whether the name was imported.
  struct Symbol {
    enum class Kind { Message, Enum, EnumValue } kind;
    const File* file = nullptr;
    const Message* message = nullptr;
    const Enum* enumType = nullptr;
    Location where;
  };

  // Claims a name of the generated code's global scope.
  void claimGlobal(const std::string& name, const Location& where) {
    // emplace keeps an existing entry, so on a clash it->second is the place of the first claim. A
    // message named FooReadFrom clashes this way with a message Foo.
    auto [it, fresh] = cppGlobals_.emplace(name, where);
    if (!fresh) {
      throw SchemaError(where, "'" + name + "' clashes with a name of the generated code for " +
                                   describe(it->second) +
                                   " (messages, top-level enums, their values and their "
                                   "generated functions share one namespace)");
    }
  }

  // globals_ holds names that schemas define, while cppGlobals_ also holds the derived function
  // names. Looking in globals_ first gives a plain duplicate its own message; claimGlobal then
  // catches clashes with derived names.
  void declare(const std::string& name, Symbol s) {
    if (auto it = globals_.find(name); it != globals_.end()) {
      throw SchemaError(s.where, "'" + name + "' is already defined at " +
                                     describe(it->second.where) +
                                     " (messages, top-level enums and their values share one "
                                     "namespace)");
    }
    claimGlobal(name, s.where);
    globals_.emplace(name, s);
  }

  // Nested enums are left out here, as they live in the scope of their class and are checked by
  // checkMessage and nameMembers.
  void declareGlobals(const File& f) {
    for (const auto& m : f.messages) {
      checkCppName(m->name, m->where, "message name");
      if (m->name == "MessageRegistry" || m->name == "KBBMetricUtility" ||
          m->name.rfind("PB", 0) == 0) {
        throw SchemaError(m->where, "message name '" + m->name +
                                        "' is taken by the runtime or the message registry");
      }
      declare(m->name, Symbol{Symbol::Kind::Message, &f, m.get(), nullptr, m->where});
      claimGlobal(m->name + "ReadFrom", m->where);
    }
    for (const auto& e : f.enums) {
      checkCppName(e->name, e->where, "enum name");
      declare(e->name, Symbol{Symbol::Kind::Enum, &f, nullptr, e.get(), e->where});
      claimGlobal(e->name + "_Name", e->where);
      claimGlobal(e->name + "_Parse", e->where);
      // Values go into the global scope beside their enum, so two top-level enums cannot both have
      // a value None.
      for (const auto& v : e->values) {
        checkCppName(v.name, v.where, "enum value");
        declare(v.name, Symbol{Symbol::Kind::EnumValue, &f, nullptr, e.get(), v.where});
      }
    }
  }

  // Ranges include both ends, so a single number has from equal to to. The number is 64 bits wide
  // so that negative enum values and large unsigned field numbers compare without wrapping.
  static void checkReserved(const Reserved& r, std::int64_t number, const std::string& name,
                            const Location& where, const std::string& what) {
    for (const auto& range : r.numbers) {
      if (number >= range.from && number <= range.to) {
        throw SchemaError(where, what + " number " + std::to_string(number) + " is reserved");
      }
    }
    if (std::find(r.names.begin(), r.names.end(), name) != r.names.end()) {
      throw SchemaError(where, what + " name '" + name + "' is reserved");
    }
  }

  // Serves top-level and nested enums alike. The alias option must match the values: A = 0 and B =
  // 0 need it, while A = 0 and B = 1 must not set it.
  void checkEnum(const Enum& e) {
    if (e.values.empty()) throw SchemaError(e.where, "enum '" + e.name + "' has no values");
    std::map<std::int32_t, const EnumValue*> numbers;
    std::set<std::string> names;
    bool aliased = false;
    for (const auto& v : e.values) {
      checkReserved(e.reserved, v.number, v.name, v.where, "enum value");
      // For a top-level enum, declare has already refused a repeated name; for a nested one this
      // is the first test that sees it.
      if (!names.insert(v.name).second) {
        throw SchemaError(v.where, "enum value '" + v.name + "' is declared twice");
      }
      auto [it, fresh] = numbers.emplace(v.number, &v);
      if (!fresh) {
        if (!e.allowAlias) {
          throw SchemaError(v.where, "'" + v.name + "' uses the number " +
                                         std::to_string(v.number) + " of '" + it->second->name +
                                         "'; set 'option allow_alias = true;' to allow aliases");
        }
        aliased = true;
      }
    }
    if (e.allowAlias && !aliased) {
      throw SchemaError(e.where, "enum '" + e.name + "' allows aliases but has none");
    }
  }

  // The type a field names: a nested enum of its message, else a top-level
  // message or enum of its file or of a file that its file imports.
  void resolve(const File& f, const Message& m, Field& field) {
    static const std::map<std::string, Scalar> scalars = {
        {"uint32", Scalar::UInt32}, {"uint64", Scalar::UInt64}, {"int32", Scalar::Int32},
        {"sint32", Scalar::SInt32}, {"bool", Scalar::Bool},     {"bytes", Scalar::Bytes},
        {"string", Scalar::String}};
    static const std::set<std::string> unsupported = {"double",  "float",   "int64",    "sint64",
                                                      "fixed32", "fixed64", "sfixed32", "sfixed64"};
    // Built-in names are looked up first, so an enum or message of the same name can never take
    // their place.
    if (auto it = scalars.find(field.typeName); it != scalars.end()) {
      field.kind = Field::Kind::Scalar;
      field.scalar = it->second;
      return;
    }
    if (unsupported.count(field.typeName) != 0) {
      throw SchemaError(field.where, "type '" + field.typeName +
                                         "' is not supported by the message family (uint32, "
                                         "uint64, int32, sint32, bool, bytes, string, enums and "
                                         "messages are)");
    }
    // The message's own enums come before the globals, so a nested Kind hides a top-level Kind. A
    // nested value of that name hides it too, and then the field is refused.
    for (const auto& e : m.enums) {
      if (e->name == field.typeName) {
        field.kind = Field::Kind::Enum;
        field.enumType = e.get();
        return;
      }
      for (const auto& v : e->values) {
        if (v.name == field.typeName) {
          throw SchemaError(field.where, "'" + field.typeName + "' is an enum value, not a type");
        }
      }
    }
    auto it = globals_.find(field.typeName);
    if (it == globals_.end()) {
      throw SchemaError(field.where, "type '" + field.typeName + "' is not defined");
    }
    const Symbol& s = it->second;
    if (s.kind == Symbol::Kind::EnumValue) {
      throw SchemaError(field.where, "'" + field.typeName + "' is an enum value, not a type");
    }
    bool visible = s.file == &f;
    // Only direct imports count: if a imports b and b imports c, a field in a cannot use a type of
    // c unless a imports c itself.
    for (const auto& i : f.imports) visible = visible || i.path == s.file->path;
    if (!visible) {
      throw SchemaError(field.where, "type '" + field.typeName + "' is defined in \"" +
                                         s.file->path + "\", which this file does not import");
    }
    if (s.kind == Symbol::Kind::Message) {
      field.kind = Field::Kind::Message;
      field.messageType = s.message;
    } else {
      field.kind = Field::Kind::Enum;
      field.enumType = s.enumType;
    }
  }

  static std::string typeText(const Field& f) {
    switch (f.kind) {
      case Field::Kind::Message:
        return "message";
      case Field::Kind::Enum:
        return "enum";
      case Field::Kind::Scalar:
        break;
    }
    return f.typeName;
  }

  // Relies on kind and scalar, which resolve sets. Repeated int32, bool, bytes, string and enum
  // fields are refused, and packed needs a repeated number, so a repeated message cannot have it.
  static void checkLabel(Field& f) {
    const bool repeatableScalar =
        f.kind == Field::Kind::Scalar &&
        (f.scalar == Scalar::UInt32 || f.scalar == Scalar::UInt64 || f.scalar == Scalar::SInt32);
    if (f.repeated && !repeatableScalar && f.kind != Field::Kind::Message) {
      throw SchemaError(f.where, "repeated " + typeText(f) +
                                     " fields are not supported by the message family (only "
                                     "uint32, uint64, sint32 and message fields repeat)");
    }
    if (f.packed && !(f.repeated && repeatableScalar)) {
      throw SchemaError(f.where,
                        "[packed = true] applies only to repeated uint32, uint64 and "
                        "sint32 fields");
    }
  }

  // Turns the default's schema text into a C++ expression in defaultValue, which stays untouched
  // when the field has no default. Needs resolve to have run, as the field's kind decides how the
  // text is read.
  static void checkDefault(Field& f) {
    if (!f.defaultText) return;
    const std::string& text = *f.defaultText;
    const Location& where = f.defaultWhere;
    if (f.repeated) throw SchemaError(where, "repeated fields cannot have a default");
    if (f.kind == Field::Kind::Message)
      throw SchemaError(where, "message fields cannot have a default");
    if (f.kind == Field::Kind::Enum) {
      for (const auto& v : f.enumType->values) {
        if (v.name == text) {
          // The value is written with its full scope: A of enum Kind nested in Msg becomes
          // "Msg::Kind::A".
          f.defaultValue = f.enumType->qualifiedName() + "::" + v.name;
          return;
        }
      }
      throw SchemaError(where, "'" + text + "' is not a value of enum '" + f.enumType->name + "'");
    }
    if (f.scalar == Scalar::Bytes || f.scalar == Scalar::String) {
      throw SchemaError(where, "bytes and string fields cannot have a default here");
    }
    if (f.scalar == Scalar::Bool) {
      if (text != "true" && text != "false") {
        throw SchemaError(where, "a bool default is true or false");
      }
      f.defaultValue = text;
      return;
    }
    // A word such as true is stopped here with a location, before stoll would throw its own
    // exception for it.
    const bool number =
        !text.empty() && (text[0] == '-' || std::isdigit(static_cast<unsigned char>(text[0])));
    if (!number) throw SchemaError(where, "'" + text + "' is not a number");
    const std::int64_t v = std::stoll(text);
    // The bounds start as those applied to uint64 and are narrowed for the 32-bit types. For
    // uint32, 4294967296 is above the limit of 4294967295 and -1 is below 0, so both are refused.
    std::int64_t lo = 0;
    std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    if (f.scalar == Scalar::UInt32) hi = std::numeric_limits<std::uint32_t>::max();
    if (f.scalar == Scalar::Int32 || f.scalar == Scalar::SInt32) {
      lo = std::numeric_limits<std::int32_t>::min();
      hi = std::numeric_limits<std::int32_t>::max();
    }
    if (v < lo || v > hi) {
      throw SchemaError(where, "default " + text + " is out of range for " + f.typeName);
    }
    switch (f.scalar) {
      case Scalar::UInt32:
        f.defaultValue = text + "u";
        break;
      case Scalar::UInt64:
        f.defaultValue = text + "ull";
        break;
      default:
        // In C++ -2147483648 is a minus applied to 2147483648, which does not fit a 32-bit int and
        // so takes a wider type; the subtraction keeps the expression an int. Other values get
        // parentheses, so -5 becomes "(-5)" and can stand inside a larger expression.
        f.defaultValue = v == std::numeric_limits<std::int32_t>::min()
                             ? std::string("(-2147483647 - 1)")
                             : "(" + text + ")";
    }
  }

  void checkMessage(const File& f, Message& m) {
    std::map<std::string, Location> scope;  // the message's own names, as protobuf scopes them
    // Compares names as the schema spells them. Keys foo_bar and fooBar pass here, but both give
    // the property fooBar, so nameMembers refuses the pair.
    auto claim = [&](const std::string& name, const Location& where) {
      auto [it, fresh] = scope.emplace(name, where);
      if (!fresh) {
        throw SchemaError(where, "'" + name + "' is already defined in message '" + m.name +
                                     "' at " + describe(it->second));
      }
    };
    // Nested enums are checked and claimed before the fields, which may use them as types and take
    // defaults from their values.
    for (const auto& e : m.enums) {
      checkEnum(*e);
      claim(e->name, e->where);
      for (const auto& v : e->values) claim(v.name, v.where);
    }
    std::map<std::uint32_t, const Field*> numbers;
    for (Field& field : m.fields) {
      claim(field.key, field.where);
      checkReserved(m.reserved, field.number, field.key, field.where, "field");
      if (auto [it, fresh] = numbers.emplace(field.number, &field); !fresh) {
        throw SchemaError(field.where, "field number " + std::to_string(field.number) +
                                           " is already used by '" + it->second->key + "'");
      }
      // These three steps depend on each other: the label and default checks read the kind found
      // by resolve. nameMembers comes last because the accessors and has bits depend on that kind
      // too.
      resolve(f, m, field);
      checkLabel(field);
      checkDefault(field);
    }
    nameMembers(m);
  }

  // Derives the accessor names of every field and checks that the class's
  // members do not clash.
  void nameMembers(Message& m) {
    std::map<std::string, Location> members;
    auto member = [&](const std::string& name, const Location& where, const std::string& what) {
      checkCppName(name, where, what);
      // C++ does not let a class have an ordinary member with the class's own name.
      if (name == m.name) {
        throw SchemaError(where, what + " '" + name + "' has the name of its class");
      }
      if (familyMembers().count(name) != 0) {
        throw SchemaError(
            where, what + " '" + name + "' clashes with an operation of every message class");
      }
      auto [it, fresh] = members.emplace(name, where);
      if (!fresh) {
        throw SchemaError(where, what + " '" + name + "' clashes with a member generated for " +
                                     describe(it->second));
      }
    };
    // Nested enums and their values are class members in the same scope as the accessors, so a
    // value named hasFoo clashes with a field foo.
    for (const auto& e : m.enums) {
      member(e->name, e->where, "enum name");
      member(e->name + "_Name", e->where, "enum helper");
      member(e->name + "_Parse", e->where, "enum helper");
      for (const auto& v : e->values) member(v.name, v.where, "enum value");
    }
    int hasBit = 0;
    std::vector<Field*> ordered;
    for (Field& f : m.fields) ordered.push_back(&f);
    // Numbering in field order keeps the has bits the same when declarations are only moved around
    // in the schema. It also means that, of two clashing fields, the one with the higher number is
    // reported.
    std::sort(ordered.begin(), ordered.end(),
              [](const Field* a, const Field* b) { return a->number < b->number; });
    for (Field* fp : ordered) {
      Field& f = *fp;
      // A repeated field "user_id" gets element "userId" and property "userIds", with capitalized
      // forms "UserId" and "UserIds". A singular field has the same name for both.
      f.element = propertyName(f.key);
      f.property = f.repeated ? repeatedPropertyName(f.key) : f.element;
      f.Property = capitalized(f.property);
      f.Element = capitalized(f.element);
      const std::string what = "accessor of field '" + f.key + "'";
      if (f.property.empty())
        throw SchemaError(f.where, "field '" + f.key + "' gives no property name");
      const std::string& x = f.property;
      const std::string& X = f.Property;
      if (!f.repeated) {
        member(x, f.where, what);
        member("set" + X, f.where, what);
        member("has" + X, f.where, what);
        // Message, bytes and string fields get a has accessor but no bit and no setHas. With
        // uint32, string and bool as fields 1, 2 and 3, the bits are 0, none and 1, and
        // hasBitCount is 2.
        if (f.kind != Field::Kind::Message &&
            !(f.kind == Field::Kind::Scalar &&
              (f.scalar == Scalar::Bytes || f.scalar == Scalar::String))) {
          member("setHas" + X, f.where, what);
          f.hasBit = hasBit++;
        }
        if (f.kind == Field::Kind::Enum) {
          member(x + "AsString", f.where, what);
          member("StringAs" + X, f.where, what);
        }
      } else {
        // Whole-list members use the property and single-item members the element: userIdsCount
        // and clearUserIds, but addUserId and userIdAtIndex.
        member(x, f.where, what);
        member(x + "Count", f.where, what);
        member("clear" + X, f.where, what);
        member("add" + f.Element, f.where, what);
        member(f.element + "AtIndex", f.where, what);
        member("set" + X, f.where, what);
        if (f.kind == Field::Kind::Message) member(f.element + "Type", f.where, what);
      }
      // The field's storage member.
      if (members.count("_" + x) != 0 || x == "has") {
        throw SchemaError(f.where, "the storage of field '" + f.key + "' would clash");
      }
      members.emplace("_" + x, f.where);
    }
    m.hasBitCount = hasBit;
  }

  // A message that contains itself, directly or through others, would let a
  // payload nest without bound.
  void checkNoCycle(const Message& m) {
    enum class State { Open, Done };
    std::map<const Message*, State> state;
    std::vector<const Field*> path;
    // A std::function is used because the lambda has to call itself by name.
    std::function<void(const Message&)> visit = [&](const Message& at) {
      state[&at] = State::Open;
      for (const Field& f : at.fields) {
        if (f.kind != Field::Kind::Message) continue;
        path.push_back(&f);
        auto it = state.find(f.messageType);
        // Reaching an Open type closes a cycle: if A has a field of type B and B one of type A,
        // the chain reads "A -> B -> A". A Done type is fine, since two fields may share a type
        // without nesting endlessly.
        if (it != state.end() && it->second == State::Open) {
          std::string chain = m.name;
          for (const Field* p : path) chain += " -> " + p->messageType->name;
          throw SchemaError(f.where, "message types nest without end: " + chain +
                                         " (recursive messages are not supported)");
        }
        if (it == state.end()) visit(*f.messageType);
        path.pop_back();
      }
      state[&at] = State::Done;
    };
    visit(m);
  }

  // Borrowed from the caller of loadSchema.
  const SourceReader& read_;
  Schema schema_;
  // Finished files by path; the pointers do not own, schema_.files does.
  std::map<std::string, File*> done_;
  // Paths still being loaded, from the root file down to the current one.
  std::vector<std::string> open_;
  std::map<std::string, Symbol> globals_;
  std::map<std::string, Location> cppGlobals_;
};

}  // namespace

// Compares both ways and returns an empty string when the names agree. With A and B in the schema
// and B and C expected, there is one line for A and one for C. Each line begins with a line break,
// so the result can follow a heading.
std::string classListDifference(const Schema& schema, const std::set<std::string>& expected) {
  std::string why;
  std::set<std::string> defined;
  for (const Message* m : schema.messages) {
    defined.insert(m->name);
    if (expected.count(m->name) == 0) {
      why += "\n  " + describe(m->where) + ": message " + m->name +
             " is not found by the build's scan; write 'message " + m->name +
             " {' at the start of a line";
    }
  }
  for (const std::string& name : expected) {
    if (defined.count(name) == 0) {
      why += "\n  the build's scan found a message " + name +
             " that no schema defines (a 'message' line inside a /* */ comment?)";
    }
  }
  return why;
}

// Each call makes a new Loader, so no names or files carry over from an earlier load.
Schema loadSchema(const std::vector<std::string>& paths, const SourceReader& read) {
  return Loader(read).load(paths);
}

}  // namespace pbgen
