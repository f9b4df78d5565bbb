#include "floors.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/adodb/adodb_p.h"

namespace bench::floors {

namespace {

std::string columnList(const QStringList& columns) {
  QStringList names;
  for (const QString& c : columns) names << u'[' + c + u']';
  return names.join(u',').toStdString();
}

void deletePattern(void* pattern) { delete static_cast<adodb::LikePattern*>(pattern); }

// like(pattern, text): Null when either is Null, the pattern kept by the engine while it is a
// constant of the statement.
void like(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  auto* pattern = static_cast<adodb::LikePattern*>(sqlite3_get_auxdata(context, 0));
  adodb::LikePattern* fresh = nullptr;
  if (!pattern)
    pattern = fresh = new adodb::LikePattern(
        reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  sqlite3_result_int(context, pattern->matches(text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
  if (fresh) sqlite3_set_auxdata(context, 0, fresh, deletePattern);
}

// Characters of a UTF-8 text: the bytes that start one.
int characters(const unsigned char* text, int bytes) {
  int n = 0;
  for (int i = 0; i < bytes; ++i) n += (text[i] & 0xC0) != 0x80;
  return n;
}

struct Workbook {
  lxw_workbook* book;
  ~Workbook() {
    if (book) workbook_close(book);
  }
};

}  // namespace

long readKeys(const QString& path) {
  Engine engine(path);
  sqlite3_stmt* stmt = engine.prepare("select ID from CustomTable");
  std::vector<long long> keys;
  while (sqlite3_step(stmt) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(stmt, 0));
  sqlite3_finalize(stmt);
  return long(keys.size());
}

RowReader::RowReader(Engine& engine, const QStringList& columns)
    : stmt_(engine.prepare("select " + columnList(columns) + " from CustomTable where ID=?")),
      columns_(int(columns.size())) {}

RowReader::~RowReader() { sqlite3_finalize(stmt_); }

long RowReader::read(long long key) {
  sqlite3_bind_int64(stmt_, 1, key);
  long bytes = -1;
  if (sqlite3_step(stmt_) == SQLITE_ROW) {
    bytes = 0;
    for (int c = 0; c < columns_; ++c) {
      sqlite3_column_text(stmt_, c);
      bytes += sqlite3_column_bytes(stmt_, c);
    }
  }
  sqlite3_reset(stmt_);
  return bytes;
}

long search(const QString& path, const QString& statement) {
  Engine engine(path);
  sqlite3_create_function_v2(engine.db(), "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             like, nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = engine.prepare(statement.toStdString());
  long rows = 0;
  for (; sqlite3_step(stmt) == SQLITE_ROW; ++rows) sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return rows;
}

long report(const QString& path, const QStringList& captions, const QString& out) {
  Engine engine(path);
  sqlite3_stmt* stmt = engine.prepare("select " + columnList(captions) + " from CustomTable");
  const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(tmpdir.constData());
  Workbook workbook{workbook_new_opt(QFile::encodeName(out).constData(), &options)};
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.book, "Reports");
  lxw_format* bold = workbook_add_format(workbook.book);
  format_set_bold(bold);
  worksheet_set_landscape(sheet);
  const int n = int(captions.size());
  std::vector<int> widest(std::size_t(n), 0);
  for (int j = 0; j < n; ++j) {
    const QByteArray caption = captions[j].toUtf8();
    worksheet_write_string(sheet, 0, lxw_col_t(j), caption.constData(), bold);
    widest[std::size_t(j)] = int(captions[j].size() * 1.1);
  }
  lxw_row_t row = 1;
  for (; sqlite3_step(stmt) == SQLITE_ROW; ++row) {
    for (int j = 0; j < n; ++j) {
      const auto* text = sqlite3_column_text(stmt, j);
      const int bytes = sqlite3_column_bytes(stmt, j);
      if (!text || bytes == 0) continue;
      worksheet_write_string(sheet, row, lxw_col_t(j), reinterpret_cast<const char*>(text),
                             nullptr);
      widest[std::size_t(j)] = std::max(widest[std::size_t(j)], characters(text, bytes));
    }
  }
  sqlite3_finalize(stmt);
  for (int j = 0; j < n; ++j)
    worksheet_set_column(sheet, lxw_col_t(j), lxw_col_t(j),
                         std::min(255.0, widest[std::size_t(j)] + 0.75), nullptr);
  return long(row) - 1;
}

}  // namespace bench::floors
