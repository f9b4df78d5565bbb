#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <system_error>

namespace sheet {

namespace {
struct Sheet {
  Q_DECLARE_TR_FUNCTIONS(Sheet)
};
}  // namespace

namespace {

// The library closes a sheet's temporary file only when it copies the sheet's cells into the
// finished file: the file of a sheet without cells, and every one of a workbook dropped or
// failed before its sheets were copied, stay open. These are the ones it will not close.
std::vector<FILE*> unclosedFiles(const std::vector<lxw_worksheet*>& sheets, bool emptyOnly) {
  std::vector<FILE*> files;
  for (lxw_worksheet* sheet : sheets)
    if (sheet && sheet->optimize_tmpfile && (!emptyOnly || sheet->dim_rowmin == LXW_ROW_MAX))
      files.push_back(sheet->optimize_tmpfile);
  return files;
}

void closeFiles(const std::vector<FILE*>& files) {
  for (FILE* file : files) std::fclose(file);
}

// How often a wait hook is called while a file is packed.
constexpr std::chrono::milliseconds kWaitStep(25);

// The outcome of packing a workbook into its file.
struct Packed {
  lxw_error error = LXW_NO_ERROR;
  bool cancelled = false;
  std::exception_ptr failure;  // what the hook raised, if it did
};

// Runs the writer's close (which frees the workbook, whatever the outcome). With a hook it runs
// in the background and the hook is called until it is done: the close cannot be stopped
// halfway, so a hook that says stop, or raises, is told once the writer has let go of every file.
Packed pack(lxw_workbook* book, const WaitHook& hook) {
  Packed packed;
  if (!hook) {
    packed.error = workbook_close(book);
    return packed;
  }
  std::future<lxw_error> closed;
  try {
    closed = std::async(std::launch::async, [book] { return workbook_close(book); });
  } catch (const std::system_error&) {  // no thread to be had: the work is done here
    packed.error = workbook_close(book);
    return packed;
  }
  do {
    if (packed.failure) continue;
    try {
      if (!hook()) packed.cancelled = true;
    } catch (...) {
      packed.failure = std::current_exception();
    }
  } while (closed.wait_for(kWaitStep) != std::future_status::ready);
  packed.error = closed.get();
  return packed;
}

// Collections count from 1.
template <typename T>
T& item(const std::vector<std::unique_ptr<T>>& items, int index, const char* noun) {
  const int count = static_cast<int>(items.size());
  if (index < 1 || index > count)
    throw Error(Error::Usage, QStringLiteral("There is no %1 %2; there are %3.")
                                  .arg(QLatin1String(noun))
                                  .arg(index)
                                  .arg(count));
  return *items[index - 1];
}

}  // namespace

Error::Error(Kind kind, const QString& message, const QString& path)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), path_(path) {}

// --- Application

Application::Application() = default;

Application::~Application() = default;

void Application::setVisible(bool visible) {
  visible_ = visible;
  if (!visible) return;
  for (const auto& book : workbooks_.books_) {
    if (book->state_ != Workbook::State::Editing && book->state_ != Workbook::State::Streaming)
      continue;
    book->write(waitHook_);
    if (!detail::openFile(book->fileName_))
      throw Error(Error::OpenFailed,
                  Sheet::tr("The report was saved as %1, but it could not be opened. "
                                 "Open it yourself from there.")
                      .arg(QDir::toNativeSeparators(book->fileName_)),
                  book->fileName_);
  }
}

Workbook& Application::ActiveWorkbook() {
  if (workbooks_.books_.empty())
    throw Error(Error::Usage, QStringLiteral("No workbook is open."));
  return *workbooks_.books_.back();
}

QString Application::fileName() const {
  return workbooks_.books_.empty() ? QString() : workbooks_.books_.back()->fileName();
}

int Application::truncatedCells() const {
  int count = 0;
  for (const auto& book : workbooks_.books_) count += book->truncatedCells();
  return count;
}

// --- Workbooks

Workbook& Workbooks::Add() {
  books_.push_back(std::unique_ptr<Workbook>(new Workbook));
  return *books_.back();
}

Workbook& Workbooks::Item(int index) { return item(books_, index, "workbook"); }

// --- Sheets

Worksheet& Sheets::Item(int index) { return item(sheets_, index, "sheet"); }

int Sheets::indexOf(const Worksheet* sheet) const {
  for (int i = 0; i < Count(); ++i)
    if (sheets_[i].get() == sheet) return i;
  return -1;
}

void Sheets::remove(Worksheet* sheet) {
  const int index = indexOf(sheet);
  sheet->deleted_ = true;
  deleted_.push_back(std::move(sheets_[index]));
  sheets_.erase(sheets_.begin() + index);
  // As in a spreadsheet program, the sheet that takes its place becomes the active one.
  if (workbook_->active_ == sheet) workbook_->active_ = sheets_[std::min(index, Count() - 1)].get();
}

// --- Workbook

Workbook::Workbook() : sheets_(this) {
  for (int i = 1; i <= 3; ++i)
    sheets_.sheets_.push_back(
        std::unique_ptr<Worksheet>(new Worksheet(this, QStringLiteral("Sheet%1").arg(i))));
  active_ = sheets_.sheets_.front().get();
}

Workbook::~Workbook() { discard(); }

void Workbook::checkChangeable() const {
  if (state_ == State::Written || state_ == State::Failed) notChangeable();
}

void Workbook::notChangeable() const {
  if (state_ == State::Written)
    throw Error(Error::Usage,
                QStringLiteral("The workbook was already written to %1 and can't change any more.")
                    .arg(QDir::toNativeSeparators(fileName_)),
                fileName_);
  throw Error(Error::Usage, QStringLiteral("The workbook could not be written and is closed."));
}

void Workbook::checkEditing(const char* what) const {
  checkChangeable();
  if (state_ != State::Editing)
    throw Error(Error::Usage, QStringLiteral("Once cells are written, %1.").arg(QLatin1String(what)));
}

// The file is begun with the first cell: from then on rows are streamed to temporary files, and
// the sheets as they are then are the sheets the file has.
void Workbook::start() {
  if (state_ == State::Streaming) return;
  checkChangeable();
  directory_ = outputDirectory();
  // Written under a hidden name first: the final name is chosen once the file is complete.
  partPath_ = QDir(directory_).filePath(
      QStringLiteral(".Reports-%1.xlsx.part").arg(QUuid::createUuid().toString(QUuid::Id128)));
  tmpdir_ = QFile::encodeName(scratchDirectory());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  target_ = workbook_new_opt(QFile::encodeName(partPath_).constData(), &options);
  if (!target_)
    throw Error(Error::WriteFailed, Sheet::tr("Could not start a workbook (out of memory)."));
  for (const auto& sheet : sheets_.sheets_) {
    lxw_worksheet* target = workbook_add_worksheet(target_, sheet->name_.toUtf8().constData());
    if (!target) {
      discard();
      throw Error(Error::WriteFailed,
                  Sheet::tr("Could not start sheet \"%1\": no temporary file in %2.")
                      .arg(sheet->name_, QDir::toNativeSeparators(scratchDirectory())));
    }
    sheet->start(target);
  }
  bold_ = workbook_add_format(target_);
  format_set_bold(bold_);
  state_ = State::Streaming;
}

void Workbook::write(const WaitHook& hook) {
  start();
  for (const auto& sheet : sheets_.sheets_) sheet->finish();
  worksheet_activate(active_->target_);
  const QString stem = detail::reportStem(QDateTime::currentDateTime());
  const std::vector<FILE*> empty = unclosedFiles(targets(), true);
  const std::vector<FILE*> all = unclosedFiles(targets(), false);
  lxw_workbook* target = target_;
  target_ = nullptr;  // the close frees it
  const Packed packed = pack(target, hook);
  const lxw_error error = packed.error;
  discard();
  state_ = State::Failed;
  // A failure to create the file comes before any sheet is copied; after another failure it is
  // unknown which files the library closed, and leaving them open is the safe side.
  closeFiles(error == LXW_NO_ERROR ? empty
             : error == LXW_ERROR_CREATING_XLSX_FILE ? all
                                                    : std::vector<FILE*>());
  if (packed.cancelled || packed.failure) {
    QFile::remove(partPath_);
    if (packed.failure) std::rethrow_exception(packed.failure);
    throw Error(Error::Cancelled, QStringLiteral("The workbook was not written: it was cancelled."));
  }
  if (error != LXW_NO_ERROR) {
    const QString meant = QDir(directory_).filePath(stem + QStringLiteral(".xlsx"));
    const QString reason = writeFailure(error);
    QFile::remove(partPath_);
    throw detail::writeFailed(meant, reason);
  }
  fileName_ = detail::moveToFreeName(partPath_, directory_, stem);
  state_ = State::Written;
}

QString Workbook::writeFailure(int error) const {
  QString reason = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
  if (error == LXW_ERROR_CREATING_XLSX_FILE) {
    // The library only says it could not create the file; asking again tells why.
    QFile probe(partPath_);
    if (!probe.open(QIODevice::WriteOnly))
      reason = probe.errorString();
    else
      probe.remove();
  }
  return reason;
}

std::vector<lxw_worksheet*> Workbook::targets() const {
  std::vector<lxw_worksheet*> sheets;
  for (const auto& sheet : sheets_.sheets_) sheets.push_back(sheet->target_);
  return sheets;
}

void Workbook::discard() {
  if (target_) {
    closeFiles(unclosedFiles(targets(), false));
    lxw_workbook_free(target_);
  }
  target_ = nullptr;
  bold_ = nullptr;
  for (const auto& sheet : sheets_.sheets_) sheet->target_ = nullptr;
}

}  // namespace sheet
