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
// server refuses.
QString createDatabase();
// Runs one statement on the server's maintenance database as the test user (for what a test
// does to the server from outside the application, such as ending a connection). Throws
// std::runtime_error when it fails.
void run(const QString& sql, const QString& database = QString());
// The first value of the first row a query gives, as text (empty when there is none).
QString value(const QString& sql, const QString& database = QString());

}  // namespace test_server
