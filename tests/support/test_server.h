// The database server the tests may run on: the one the environment names (PGHOST, PGPORT,
// PGUSER, and PGPASSWORD or ~/.pgpass), as libpq finds it.
//
// PELMORA_TEST_STORE says which store the data tests run on: "file" (the default) or
// "postgresql". With "postgresql" and no server to reach, the tests skip, unless
// PELMORA_TEST_SERVER_REQUIRED=1 (then they fail).
#pragma once

#include <QString>

namespace test_server {

// Whether the tests run on the server rather than on files.
bool onServer();
// Whether a missing server fails the tests rather than skipping them.
bool required();
// Whether the server can be reached; why not in `reason` when it cannot.
bool available(QString* reason = nullptr);
// A new, empty UTF-8 database on the server, dropped when the process ends; returns its address
// (postgresql://user@host:port/name, never with a password). Throws std::runtime_error when the
// server refuses. Options are added to CREATE DATABASE (a collation of its own...).
QString createDatabase(const QString& options = QString());
// How the data layer names the server database at an address in its messages: host:port/name,
// the host as libpq reads it from the address (a socket folder by its path), localhost and 5432
// when the address gives none.
QString shownName(const QString& address);
// Runs one statement on the server's maintenance database as the test user (for what a test
// does to the server from outside the application, such as ending a connection). Throws
// std::runtime_error when it fails.
void run(const QString& sql, const QString& database = QString());
// The first value of the first row a query gives, as text (empty when there is none).
QString value(const QString& sql, const QString& database = QString());

// Another user's session on a database of the server (its name or its address) that runs sql in
// a transaction and holds what it locked until release() or the end of the object, then rolls
// back. Throws std::runtime_error when the server refuses.
class HeldTransaction {
 public:
  HeldTransaction(const QString& database, const QString& sql);
  ~HeldTransaction();
  void release();
  HeldTransaction(const HeldTransaction&) = delete;
  HeldTransaction& operator=(const HeldTransaction&) = delete;

 private:
  void* conn_ = nullptr;
};

}  // namespace test_server
