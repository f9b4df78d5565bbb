// What the steps share: the context a step runs in and the timing of one side of a round.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "harness.h"
#include "measure.h"
#include "server.h"
#include "steps.h"

namespace bench {

// How long a step may wait for a window before it gives up.
constexpr int kWaitMs = 30 * 60 * 1000;
// A caption no field of the bench's tables has.
inline const QString kNewField = QStringLiteral("Bench field");

struct Context {
  QString folder;
  QString database;  // the file's path, or the server database's URI
  long records;
  int fields;
  bool server;
  RecordTable serverTable;  // the record table's names on the server
  Harness& harness;

  Outcome outcome(const char* id) const {
    Outcome o;
    o.step = QString::fromLatin1(id);
    o.store = server ? QStringLiteral("server") : QStringLiteral("file");
    o.records = records;
    o.fields = fields;
    return o;
  }
};

// Times the work and notes its memory growth, as the application's share of a round or (floor)
// as its floor's; wholeProcess counts the processor time of every thread (see Meter).
void measure(Outcome& o, bool floor, double perAction, const std::function<void()>& work,
             bool wholeProcess = false);

// The steps, each filling the rows of its process: browsing the records (steps_browse.cpp) and
// changing the fields and copying the database (steps_design.cpp).
void startUp(Context& c, std::vector<Outcome>& out);
void nextPress(Context& c, std::vector<Outcome>& out);
void pageChange(Context& c, std::vector<Outcome>& out);
void searchWindow(Context& c, const char* id, const QString& text, std::vector<Outcome>& out);
void reportPage1(Context& c, std::vector<Outcome>& out);
void fieldAddDelete(Context& c, std::vector<Outcome>& out);
void backupCopy(Context& c, std::vector<Outcome>& out);

}  // namespace bench
