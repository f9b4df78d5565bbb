// The three routines through which the application reaches its database.
#pragma once

#include "platform/adodb/adodb.h"

#include <QString>

namespace Access1 {

inline const QString kDatabaseFileName = QStringLiteral("Viruvezadi.mdb");
inline const QString kJetPrefix = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=");
inline const QString kAcePrefix = QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=");
inline const QString kSuffix = QStringLiteral(";Persist Security Info=False");

// Pelmora's settings: a text file in the directory where the database file is looked up, of
// "key = value" lines (keys in any case; blank lines and lines starting with '#' say nothing):
//   database = <libpq connection URI>   the records live on that server (postgresql://...)
//   backups = N                         daily checked copies kept of the database file (0: none)
//   keep_deleted_days = N               deleted records kept that many days (0: for good)
// A password never stands in it: libpq takes it from ~/.pgpass or PGPASSWORD.
inline const QString kConfigFileName = QStringLiteral("pelmora.conf");
// Only a regular file this size or smaller is read: a settings file is a few lines.
constexpr qint64 kConfigMaxBytes = 64 * 1024;
constexpr int kDefaultBackups = 7;
constexpr int kDefaultKeepDeletedDays = 30;

// What pelmora.conf says.
struct Config {
  QString path;      // the conf file looked at
  QString database;  // the server's URI; empty: the database file as always
  int backups = kDefaultBackups;
  int keepDeletedDays = kDefaultKeepDeletedDays;
  QString problem;   // why the file cannot be followed, naming it and the line; empty when fine
};
// Reads pelmora.conf as it is on disk now. A file that cannot be followed gives the defaults
// with the problem said.
Config readConfig();
// The settings of this run: read once, the first time they are asked for, so that every window
// of one run works on the same database whatever happens to the file meanwhile. Tests that point
// the application at another folder (appdir::setPath) get that folder's settings.
const Config& settings();
// For tests that rewrite the settings file in the same folder: the next settings() reads it.
void forgetSettings();

// The database the application opens: the server the settings name, else Viruvezadi.mdb in
// appdir::dataPath(). Settings that cannot be followed give the file (start-up refuses them first).
QString defaultDatabasePath();
// True when the records live on a database server (the settings name one).
bool usesServer();

// The connection string for a database path; empty means the default database. The provider
// follows the argument itself: its last five characters, lower-cased, "accdb" choose ACE 12.0,
// anything else (the empty argument included) Jet 4.0.
QString buildConnectionString(const QString& path = QString());

// A read-write connection to the default database. Raises adodb::Error when it cannot open.
adodb::Connection openConnection();

// Closes the connection when it is open and lets it go. A connection that fails to close is let
// go all the same: a window that goes must not be kept by it.
void releaseConnection(adodb::Connection& connection);

// True when the database holds a table of that name (names compared upper-cased; views and
// system tables don't count). A missing file gives false without opening anything; a server is
// asked. Every call
// opens a private connection, so the answer is the file's state at that moment.
bool tableExists(const QString& path, const QString& tableName);

}  // namespace Access1
