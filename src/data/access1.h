// The three routines through which the application reaches its database.
#pragma once

#include "platform/adodb/adodb.h"

#include <QString>

namespace Access1 {

inline const QString kDatabaseFileName = QStringLiteral("Viruvezadi.mdb");
inline const QString kJetPrefix = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=");
inline const QString kAcePrefix = QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=");
inline const QString kSuffix = QStringLiteral(";Persist Security Info=False");

// Points Pelmora at a database server instead of the file: a text file in the directory where
// the database file is looked up, holding "database = <libpq connection URI>" (postgresql://...).
// Blank lines and lines starting with '#' say nothing. A password never stands in it: libpq takes
// it from ~/.pgpass or PGPASSWORD.
inline const QString kConfigFileName = QStringLiteral("pelmora.conf");

// What pelmora.conf says.
struct Config {
  QString path;      // the conf file looked at
  QString database;  // the server's URI; empty: the database file as always
  QString problem;   // why the file cannot be followed, naming it and the line; empty when fine
};
Config readConfig();

// The database the application opens: the server pelmora.conf names, else Viruvezadi.mdb in
// appdir::dataPath(). A conf that cannot be followed gives the file (start-up refuses it first).
QString defaultDatabasePath();
// True when the records live on a database server (pelmora.conf names one).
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
