// A database file written as another program writes it, with the engine's own interface: column
// types the application's statements would never declare (MEMO stays MEMO), rows stored as that
// program stored them.
#pragma once

#include <QString>
#include <QStringList>

namespace raw_sqlite {

// Runs the statements on the file (made when missing), in order, in one transaction. Throws
// std::runtime_error with the engine's message when one fails.
void execute(const QString& path, const QStringList& statements);

// The first value of the first row of a query, as text ("null" for Null); empty without a row.
QString value(const QString& path, const QString& query);

}  // namespace raw_sqlite
