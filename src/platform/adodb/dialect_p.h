// What the layer reads of statement texts and patterns itself: Access LIKE patterns and the
// tokenizer. Internal, as adodb_p.h.
#pragma once

#include "adodb.h"

#include <cstdint>
#include <string>
#include <vector>

namespace adodb {

// ---- dialect (like.cpp) ----

// An Access LIKE pattern compiled once: % any run, _ one character, [abc], [a-z], [!abc]; an
// unclosed [ matches itself. Case-insensitive by simple Unicode case folding.
class LikePattern {
 public:
  LikePattern(const char* utf8, int bytes, char32_t escape = 0);
  bool matches(const char* utf8, int bytes) const;
  char32_t escape() const { return escape_; }
  // Whether the text is exactly one character (an ESCAPE must be), and which.
  static bool oneCharacter(const char* utf8, int bytes, char32_t& c);
  // The same matches as a regular expression (advanced syntax, "~"): anchored at both ends, each
  // letter a class of every character that folds as it does, characters outside ASCII letters
  // and digits written as \u or \U escapes.
  QString regex() const;
  // The same matches written for the server's ILIKE under the "C" collation (escaped with \),
  // when that gives exactly these matches; else empty.
  QString asciiInsensitiveLike() const;
  // When the only % of the pattern is its last character: how many characters come before it
  // (each literal, _ and set is one), else -1; and those characters as an anchored expression.
  int prefixLength() const;
  QString prefixRegex() const;

 private:
  enum class Op : uint8_t { Literal, One, Any, Set };
  struct Item {
    Op op;
    bool negated;
    char32_t cp;             // folded, for Literal
    uint32_t first, last;    // ranges_ slice, for Set
  };
  struct Range {
    char32_t low, high;              // as written
    char32_t foldedLow, foldedHigh;  // case folded
  };
  void compile(const unsigned char* p, const unsigned char* end);
  bool compileSet(const unsigned char*& p, const unsigned char* end);
  bool matchesItem(const Item& item, char32_t c, char32_t folded) const;
  QString regexSet(const Item& item) const;
  QString regexOf(size_t count) const;  // of the first count items
  std::vector<Item> items_;
  std::vector<Range> ranges_;
  char32_t escape_;
  // The pattern's leading ASCII literals, folded, and whether a '%' ends the pattern right after
  // them ("Sm%", the search's pattern): most texts are told by their first bytes.
  std::string asciiPrefix_;
  bool prefixThenAny_ = false;
};

// A statement text read as tokens (dialect.cpp): a word (names, keywords and numbers), a quoted
// name ([...], `...` or "..."), a quoted text ('...'), one symbol, or blanks and comments.
struct Token {
  enum Kind { Word, Quoted, Text, Symbol, Blank } kind;
  int begin;
  int end;
};
Token nextToken(const QString& sql, int i);
// The tokens that carry meaning (no blanks or comments).
std::vector<Token> tokenize(const QString& sql);
// Indexes of the tokens standing in the place of a column type (CREATE TABLE, ALTER TABLE ADD,
// CAST).
std::vector<size_t> typePlaces(const QString& sql, const std::vector<Token>& tokens);
// MEMO, LONGTEXT, LONGCHAR and NOTE: the Access long text types.
bool isTextType(const QString& word);

// The first word of a statement, after blanks and comments; empty when it starts otherwise.
QString firstWord(const QString& sql);
// A name as the file engine reads it whatever it holds: `backquoted`, a backquote doubled.
QString backquote(const QString& name);
// A name token's name: [a]]b], `a``b` and "a""b" name a]b, a`b and a"b; a bare name is itself.
QString unquoteName(const QString& name);

}  // namespace adodb
