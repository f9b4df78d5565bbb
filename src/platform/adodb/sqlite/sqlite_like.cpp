// like() with the Access meaning on the file engine's connections (the patterns: like.cpp).
#include "sqlite_p.h"

#include <string>

namespace adodb {

namespace {

// The compiled patterns of one connection, found by their text. A search statement names the
// same pattern once for each field it searches; asking the engine for each call site's own copy
// (auxdata) walks every like() of the statement on every call, which costs more than matching.
class PatternCache {
 public:
  const LikePattern& get(const char* text, int bytes, char32_t escape) {
    if (last_ < entries_.size() && entries_[last_].is(text, bytes, escape))
      return *entries_[last_].pattern;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].is(text, bytes, escape)) continue;
      last_ = i;
      return *entries_[i].pattern;
    }
    if (entries_.size() >= kKept) entries_.erase(entries_.begin());
    entries_.push_back({std::string(text, size_t(bytes)), escape,
                        std::make_unique<LikePattern>(text, bytes, escape)});
    last_ = entries_.size() - 1;
    return *entries_.back().pattern;
  }

 private:
  static constexpr size_t kKept = 16;
  struct Entry {
    std::string text;
    char32_t escape;
    std::unique_ptr<LikePattern> pattern;
    bool is(const char* t, int bytes, char32_t e) const {
      if (e != escape || text.size() != size_t(bytes)) return false;
      for (size_t i = 0; i < text.size(); ++i)  // a few bytes: no call for them
        if (text[i] != t[i]) return false;
      return true;
    }
  };
  std::vector<Entry> entries_;
  size_t last_ = 0;
};

void deleteCache(void* cache) { delete static_cast<PatternCache*>(cache); }

// The engine calls like(pattern, text [, escape]) for "text LIKE pattern [ESCAPE escape]" once
// for every field of every row a search reads: kept to the calls it cannot do without.
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // A Null argument has no text: the result stays Null.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  if (!text) return;
  const auto* patternText = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!patternText) return;
  char32_t escape = 0;
  if (argc == 3) {
    const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    if (!e) return;
    if (!LikePattern::oneCharacter(e, sqlite3_value_bytes(argv[2]), escape)) {
      sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  auto* cache = static_cast<PatternCache*>(sqlite3_user_data(context));
  const LikePattern& pattern = cache->get(patternText, sqlite3_value_bytes(argv[0]), escape);
  sqlite3_result_int(context, pattern.matches(text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

}  // namespace

// Installs like() with the Access meaning on a connection.
void registerDialect(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // One cache for each form of the function: the engine lets go of each with its function.
  for (int arguments : {2, 3})
    sqlite3_create_function_v2(db, "like", arguments, flags, new PatternCache, likeFunction,
                               nullptr, nullptr, deleteCache);
}

}  // namespace adodb
