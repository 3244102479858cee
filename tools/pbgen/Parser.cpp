/*
 * Turns the text of one schema file into a File tree in a single forward pass. A lexer cuts the
 * characters into tokens that carry their positions, and a recursive-descent parser holds one
 * token of lookahead and builds messages, fields and enums from it. The first problem met, lexical
 * or syntactic, ends the parse with a SchemaError, so no partial tree is returned. Type names,
 * defaults and reserved ranges are recorded with positions but not resolved or compared with each
 * other here.
 */
#include "tools/pbgen/Parser.h"

#include <cctype>
#include <limits>
#include <utility>

namespace pbgen {

// The what() text has the form "a.proto:3:7: error: ...", while the location and the bare message
// are also kept apart.
SchemaError::SchemaError(const Location& where, const std::string& message)
    : std::runtime_error(where.file + ":" + std::to_string(where.line) + ":" +
                         std::to_string(where.column) + ": error: " + message),
      where_(where),
      message_(message) {}

namespace {

struct Token {
  enum class Kind { Identifier, Integer, Float, String, Symbol, End };
  // A token starts as End, so next() can return it untouched once the text has run out.
  Kind kind = Kind::End;
  std::string text;  // identifier, symbol, the integer's digits, or the string's value
  Location where;
};

// Holds a view of the text, not a copy, so the text must outlive the lexer. Tokens own their
// strings and stay valid after it. Once the text is used up, next() gives End however often it is
// called.
class Lexer {
 public:
  Lexer(const std::string& path, std::string_view text) : path_(path), text_(text) {}

  Token next() {
    skipSpaceAndComments();
    Token t;
    // Taken after the skipping and before the first character is consumed, so the position is that
    // of the token's start.
    t.where = here();
    if (at_ >= text_.size()) return t;
    const char c = text_[at_];
    // The casts to unsigned char here and below matter: the cctype functions have undefined
    // behavior for negative values, which a plain char can hold for non-ASCII bytes.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Token::Kind::Identifier;
      while (at_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
        t.text += advance();
      }
      return t;
    }
    // A dot starts a number when a digit follows it, so ".5" is one token while the dot in
    // "Foo.Bar" is a symbol.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && at_ + 1 < text_.size() &&
         std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))) {
      return number(t);
    }
    if (c == '"' || c == '\'') return string(t);
    if (std::string_view("{}[]()<>;=,.-+:").find(c) != std::string_view::npos) {
      t.kind = Token::Kind::Symbol;
      t.text = advance();
      return t;
    }
    throw SchemaError(t.where, std::string("unexpected character '") + c + "'");
  }

 private:
  Location here() const { return Location{path_, line_, column_}; }

  // Moves at_ forward by one and keeps the line and column in step, so text must be consumed
  // through here. The caller checks that a character is left. Columns count bytes from 1: a tab
  // adds one, and a two-byte UTF-8 character adds two.
  char advance() {
    const char c = text_[at_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }

  void skipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        advance();
      } else if (text_.substr(at_, 2) == "//") {
        while (at_ < text_.size() && text_[at_] != '\n') advance();
      } else if (text_.substr(at_, 2) == "/*") {
        // Remembered so that a comment left open is reported where it begins and not at the end of
        // the file.
        const Location start = here();
        advance();
        advance();
        while (at_ < text_.size() && text_.substr(at_, 2) != "*/") advance();
        if (at_ >= text_.size()) throw SchemaError(start, "comment is not closed");
        advance();
        advance();
      } else {
        return;
      }
    }
  }

  // Takes the longest run that could belong to a number and classifies it afterwards. "12ab" thus
  // becomes one Float token, which the parser rejects as a whole, instead of the integer 12
  // followed by a name.
  Token number(Token& t) {
    t.kind = Token::Kind::Integer;
    // A sign belongs to the number just after an exponent letter: "1e-5" is one token, but "5-3"
    // stops at the 5. In "0x1e-5" the e is a hex digit, so the token ends before the minus.
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.' ||
            ((text_[at_] == '-' || text_[at_] == '+') && !t.text.empty() &&
             (t.text.back() == 'e' || t.text.back() == 'E') && t.text.rfind("0x", 0) != 0))) {
      t.text += advance();
    }
    const std::string& s = t.text;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    auto all = [&](std::size_t from, auto pred) {
      for (std::size_t i = from; i < s.size(); ++i)
        if (!pred(static_cast<unsigned char>(s[i]))) return false;
      return true;
    };
    // Leading zeros pass as Integer here, even in "09"; toInteger() is what rejects a digit that
    // does not fit the base.
    if (hex ? all(2, [](unsigned char c) { return std::isxdigit(c) != 0; })
            : all(0, [](unsigned char c) { return std::isdigit(c) != 0; })) {
      return t;
    }
    t.kind = Token::Kind::Float;
    return t;
  }

  // Stores the value without its quotes and with escapes replaced. Either quote character may open
  // the string and the same one must close it, so the other can stand inside unescaped. Errors
  // point to the opening quote.
  Token string(Token& t) {
    t.kind = Token::Kind::String;
    const char quote = advance();
    while (true) {
      if (at_ >= text_.size() || text_[at_] == '\n') {
        throw SchemaError(t.where, "string is not closed");
      }
      char c = advance();
      if (c == quote) break;
      if (c == '\\') {
        if (at_ >= text_.size()) throw SchemaError(t.where, "string is not closed");
        c = advance();
        switch (c) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case '\\':
          case '\'':
          case '"':
            break;
          default:
            throw SchemaError(t.where, std::string("unsupported escape '\\") + c + "' in string");
        }
      }
      t.text += c;
    }
    return t;
  }

  std::string path_;
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// Each rule starts with token_ as its first unread token and leaves token_ just past its last one.
// Rules with a "word" parameter run after their keyword was taken and use it for the position.
class Parser {
 public:
  Parser(const std::string& path, std::string_view text) : lexer_(path, text), path_(path) {
    token_ = lexer_.next();
  }

  std::unique_ptr<File> file() {
    auto f = std::make_unique<File>();
    f->path = path_;
    // Cleared after the first declaration, which also makes a second 'syntax' an error. Stray
    // semicolons do not clear it, and a file with no syntax line is accepted.
    bool first = true;
    while (token_.kind != Token::Kind::End) {
      if (isSymbol(";")) {
        take();
        continue;
      }
      const Token word = expectIdentifier("a declaration");
      if (word.text == "syntax") {
        if (!first) throw SchemaError(word.where, "'syntax' must be the first declaration");
        syntax();
      } else if (word.text == "import") {
        import(*f, word);
      } else if (word.text == "message") {
        f->messages.push_back(message(word));
      } else if (word.text == "enum") {
        // A null owner marks an enum as declared at the top level.
        f->enums.push_back(enumeration(word, nullptr));
      } else if (word.text == "package") {
        throw SchemaError(word.where,
                          "package declarations are not supported: every message and enum is "
                          "declared at the top level, without a package");
      } else if (word.text == "option") {
        throw SchemaError(word.where, "file options are not supported");
      } else {
        throw SchemaError(word.where, "'" + word.text +
                                          "' is not supported here (expected syntax, import, "
                                          "message or enum)");
      }
      first = false;
    }
    return f;
  }

 private:
  bool isSymbol(std::string_view s) const {
    return token_.kind == Token::Kind::Symbol && token_.text == s;
  }
  bool isIdentifier(std::string_view s) const {
    return token_.kind == Token::Kind::Identifier && token_.text == s;
  }

  // Hands over the current token and reads the next at once, so a lexical error in the following
  // token is thrown from here, before the caller has looked at the one it took.
  Token take() {
    Token t = std::move(token_);
    token_ = lexer_.next();
    return t;
  }

  // Never returns, which is why constant() can end with a call to it and no return statement.
  [[noreturn]] void unexpected(const std::string& wanted) const {
    std::string found;
    switch (token_.kind) {
      case Token::Kind::End:
        found = "the end of the file";
        break;
      case Token::Kind::String:
        found = "a string";
        break;
      default:
        found = "'" + token_.text + "'";
    }
    throw SchemaError(token_.where, "expected " + wanted + ", found " + found);
  }

  void expectSymbol(std::string_view s) {
    if (!isSymbol(s)) unexpected(std::string("'").append(s).append("'"));
    take();
  }

  Token expectIdentifier(const std::string& what) {
    if (token_.kind != Token::Kind::Identifier) unexpected(what);
    return take();
  }

  Token expectString(const std::string& what) {
    if (token_.kind != Token::Kind::String) unexpected(what);
    return take();
  }

  // An integer with an optional sign, as a 64-bit value.
  std::int64_t integer(const std::string& what, Location* where = nullptr) {
    bool negative = false;
    // Set before the sign is taken, so a later range error points to the "-" of "-5" and not to
    // the 5.
    if (where != nullptr) *where = token_.where;
    // The sign is a token of its own, so "- 5" with a space reads the same as "-5".
    if (isSymbol("-") || isSymbol("+")) negative = take().text == "-";
    if (token_.kind != Token::Kind::Integer) unexpected(what);
    const Token t = take();
    return toInteger(t, negative);
  }

  // Picks the base from the prefix: "0x1F" is 31, "010" is 8, and a lone "0" stays decimal. The
  // sign comes separately because the negative range reaches one further than the positive.
  static std::int64_t toInteger(const Token& t, bool negative) {
    const std::string& s = t.text;
    int base = 10;
    std::size_t from = 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      base = 16;
      from = 2;
    } else if (s.size() > 1 && s[0] == '0') {
      base = 8;
      from = 1;
    }
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t value = 0;
    for (std::size_t i = from; i < s.size(); ++i) {
      const char c = s[i];
      // Letters become 10 and up, so 'F' gives 15. With base 8 or 10 the check below then rejects
      // whatever is too large, such as the 9 in "09".
      const int digit = std::isdigit(static_cast<unsigned char>(c))
                            ? c - '0'
                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      if (digit >= base) throw SchemaError(t.where, "'" + s + "' is not a number");
      // Tests value * base + digit <= 2^63 by division, before the multiplication could wrap. For
      // the last digit of 9223372036854775808 the bound is 922337203685477580 and the value equals
      // it, so it passes; with a final 9 the bound drops by one and the number is rejected.
      if (value >
          (limit + 1 - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
        throw SchemaError(t.where, "'" + s + "' is out of range");
      }
      value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // Magnitudes up to 2^63 are read, so that the smallest 64-bit value reads.
    if (!negative && value > limit) throw SchemaError(t.where, "'" + s + "' is out of range");
    // The negation is done on the unsigned value, because 2^63 has no positive signed counterpart
    // that could be negated.
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
  }

  bool boolean(const std::string& option) {
    const Token t = expectIdentifier("true or false for '" + option + "'");
    if (t.text == "true") return true;
    if (t.text == "false") return false;
    throw SchemaError(t.where, "'" + option + "' takes true or false");
  }

  void syntax() {
    expectSymbol("=");
    const Token s = expectString("the syntax name");
    if (s.text != "proto2") {
      throw SchemaError(s.where, "only syntax \"proto2\" is supported, not \"" + s.text + "\"");
    }
    expectSymbol(";");
  }

  void import(File& f, const Token& word) {
    if (isIdentifier("public") || isIdentifier("weak")) {
      throw SchemaError(token_.where, "'import " + token_.text + "' is not supported");
    }
    const Token path = expectString("the imported file's path");
    f.imports.push_back(File::Import{path.text, word.where});
    expectSymbol(";");
  }

  // Looks at each member's first word without taking it, since field() reads the label itself. An
  // unclosed body reaches End, which is not an identifier, so the loop ends in an error and cannot
  // spin.
  std::unique_ptr<Message> message(const Token& word) {
    auto m = std::make_unique<Message>();
    m->name = expectIdentifier("the message's name").text;
    m->file = path_;
    m->where = word.where;
    expectSymbol("{");
    while (!isSymbol("}")) {
      if (isSymbol(";")) {
        take();
        continue;
      }
      if (token_.kind != Token::Kind::Identifier) unexpected("a field, an enum or '}'");
      const std::string& w = token_.text;
      if (w == "optional" || w == "repeated") {
        m->fields.push_back(field());
      } else if (w == "enum") {
        // The enum keeps a plain pointer to its message. The message lives on the heap behind a
        // unique_ptr, so the address holds when that pointer is moved into the file's list.
        m->enums.push_back(enumeration(take(), m.get()));
      } else if (w == "reserved") {
        take();
        // The upper bound passed for "max" is the highest number field() accepts.
        reserved(m->reserved, 536870911);
      } else if (w == "required") {
        throw SchemaError(token_.where, "required fields are not supported; use optional");
      } else if (w == "message") {
        throw SchemaError(token_.where,
                          "nested messages are not supported; declare the message at the top "
                          "level");
      } else if (w == "oneof" || w == "map" || w == "extensions" || w == "extend" ||
                 w == "option" || w == "group" || w == "service") {
        throw SchemaError(token_.where, "'" + w + "' is not supported in a message");
      } else {
        throw SchemaError(token_.where, "a field needs the label optional or repeated");
      }
    }
    take();
    return m;
  }

  Field field() {
    Field f;
    f.where = token_.where;
    // The caller has already seen that the label is optional or repeated, so anything but
    // "repeated" means optional.
    f.repeated = take().text == "repeated";
    if (isSymbol(".")) throw SchemaError(token_.where, "qualified type names are not supported");
    const Token type = expectIdentifier("the field's type");
    if (type.text == "group") throw SchemaError(type.where, "groups are not supported");
    if (type.text == "map") throw SchemaError(type.where, "map fields are not supported");
    // The lexer ends an identifier at a dot, so "Foo.Bar" shows up as Foo followed by this symbol.
    if (isSymbol(".")) {
      throw SchemaError(token_.where,
                        "qualified type names are not supported; use a top-level type or an "
                        "enum nested in this message");
    }
    f.typeName = type.text;
    f.key = expectIdentifier("the field's name").text;
    expectSymbol("=");
    Location numberWhere;
    const std::int64_t number = integer("the field number", &numberWhere);
    if (number < 1 || number > 536870911) {
      throw SchemaError(numberWhere,
                        "field number " + std::to_string(number) + " is outside 1 to 536870911");
    }
    if (number >= 19000 && number <= 19999) {
      throw SchemaError(numberWhere,
                        "field numbers 19000 to 19999 are reserved for the protobuf runtime");
    }
    // The range check above makes this narrowing exact.
    f.number = static_cast<std::uint32_t>(number);
    if (isSymbol("[")) fieldOptions(f);
    expectSymbol(";");
    return f;
  }

  // Entered with "[" as the current token. At least one option is needed and a trailing comma is
  // an error, because an option name must follow both "[" and ",".
  void fieldOptions(Field& f) {
    take();
    bool packedSeen = false;
    while (true) {
      const Token name = expectIdentifier("an option name");
      expectSymbol("=");
      if (name.text == "packed") {
        if (packedSeen) throw SchemaError(name.where, "option 'packed' is given twice");
        packedSeen = true;
        f.packed = boolean("packed");
      } else if (name.text == "default") {
        if (f.defaultText) throw SchemaError(name.where, "option 'default' is given twice");
        f.defaultWhere = token_.where;
        f.defaultText = constant();
      } else if (name.text == "deprecated") {
        // The value is checked for being true or false and then dropped.
        boolean("deprecated");
      } else {
        throw SchemaError(name.where, "field option '" + name.text + "' is not supported");
      }
      if (isSymbol("]")) break;
      expectSymbol(",");
    }
    take();
  }

  // A default value as written: an integer with its sign, or an identifier.
  std::string constant() {
    std::string sign;
    if (isSymbol("-") || isSymbol("+")) sign = take().text;
    if (token_.kind == Token::Kind::Integer) {
      const Token t = take();
      // Integers are stored in plain decimal whatever their notation: "-0x10" becomes "-16" and
      // "010" becomes "8".
      return std::to_string(toInteger(t, sign == "-"));
    }
    // true, false and enum value names are all kept as bare words, as the field's type is not
    // resolved yet. A signed word such as "-inf" falls through to the error below.
    if (token_.kind == Token::Kind::Identifier && sign.empty()) return take().text;
    if (token_.kind == Token::Kind::Float || token_.kind == Token::Kind::String ||
        token_.kind == Token::Kind::Identifier) {
      throw SchemaError(token_.where,
                        "only integer, true/false and enum value defaults are supported");
    }
    unexpected("a default value");
  }

  // Reads the name and body after the 'enum' keyword. Inside the body "option" and "reserved" are
  // treated as statements first, so neither can be the name of a value.
  std::unique_ptr<Enum> enumeration(const Token& word, const Message* owner) {
    auto e = std::make_unique<Enum>();
    e->owner = owner;
    e->where = word.where;
    e->name = expectIdentifier("the enum's name").text;
    expectSymbol("{");
    bool allowAliasSeen = false;
    while (!isSymbol("}")) {
      if (isSymbol(";")) {
        take();
        continue;
      }
      const Token name = expectIdentifier("an enum value or '}'");
      if (name.text == "option") {
        const Token option = expectIdentifier("an enum option");
        if (option.text != "allow_alias") {
          throw SchemaError(option.where, "enum option '" + option.text + "' is not supported");
        }
        if (allowAliasSeen) throw SchemaError(option.where, "option 'allow_alias' is given twice");
        allowAliasSeen = true;
        expectSymbol("=");
        e->allowAlias = boolean("allow_alias");
        expectSymbol(";");
        continue;
      }
      if (name.text == "reserved") {
        // Here "max" means the largest 32-bit signed number, matching the range allowed for values
        // below.
        reserved(e->reserved, std::numeric_limits<std::int32_t>::max());
        continue;
      }
      EnumValue v;
      v.name = name.text;
      v.where = name.where;
      expectSymbol("=");
      Location numberWhere;
      const std::int64_t number = integer("the enum value's number", &numberWhere);
      if (number < std::numeric_limits<std::int32_t>::min() ||
          number > std::numeric_limits<std::int32_t>::max()) {
        throw SchemaError(numberWhere, "enum value " + std::to_string(number) +
                                           " is outside the 32-bit signed range");
      }
      v.number = static_cast<std::int32_t>(number);
      if (isSymbol("[")) enumValueOptions();
      expectSymbol(";");
      e->values.push_back(std::move(v));
    }
    take();
    return e;
  }

  void enumValueOptions() {
    take();
    while (true) {
      const Token name = expectIdentifier("an option name");
      if (name.text != "deprecated") {
        throw SchemaError(name.where, "enum value option '" + name.text + "' is not supported");
      }
      expectSymbol("=");
      boolean("deprecated");
      if (isSymbol("]")) break;
      expectSymbol(",");
    }
    take();
  }

  // Reads one statement, either all names or all numbers; the first token decides and mixing
  // fails. Results are appended, so several statements add up. Both ends of a range are included:
  // "5" gives {5, 5}, "2 to 4" gives {2, 4}, and "10 to max" ends at the caller's max.
  void reserved(Reserved& r, std::int64_t max) {
    if (token_.kind == Token::Kind::String) {
      while (true) {
        r.names.push_back(expectString("a reserved name").text);
        if (isSymbol(";")) break;
        expectSymbol(",");
      }
    } else {
      while (true) {
        Location where;
        const std::int64_t from = integer("a reserved number", &where);
        std::int64_t to = from;
        if (isIdentifier("to")) {
          take();
          if (isIdentifier("max")) {
            take();
            to = max;
          } else {
            to = integer("the end of the reserved range");
          }
        }
        if (to < from) throw SchemaError(where, "reserved range ends before it starts");
        r.numbers.push_back(ReservedRange{from, to});
        // Kept in step with numbers: the same index gives a range and the position of its start.
        r.where.push_back(where);
        if (isSymbol(";")) break;
        expectSymbol(",");
      }
    }
    expectSymbol(";");
  }

  Lexer lexer_;
  std::string path_;
  Token token_;
};

}  // namespace

// The parser lives just for this call, so the text has to stay valid no longer than that. The
// caller owns the returned tree.
std::unique_ptr<File> parseFile(const std::string& path, std::string_view text) {
  return Parser(path, text).file();
}

}  // namespace pbgen
