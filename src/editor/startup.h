#pragma once

#include <QString>

class Form1;

namespace Main {

// Makes sure there is a database to open. An installed program keeps its database in the
// user's data directory; when none is there yet, the user is asked, and Yes creates it with the
// two empty tables. False after No (told in a message) or when it cannot be created (named in a
// message). A database that belongs beside the program is left to the record editor.
bool ensureDatabase();

// Loads the record editor (Form_Load) for the start. A database the engine finds damaged is not
// opened: the user is offered the newest checked copy in its place, and the start goes on with
// it. A records table whose columns change typed values (declared MEMO, INTEGER...) is converted
// once, after a copy, and the user told. False when the start must end (told in a message).
bool loadEditor(Form1& form);

// An Access database where Pelmora expects its own (import::isAccessDatabase): says what it
// found and offers to convert it. Yes makes a new Pelmora database of the same name from it
// (Pelmora's own two tables when the file holds them, else the table the user picks in the import
// window) and keeps the Access file unchanged beside it, named "... (Access).mdb"; the message
// says where. False when Pelmora is to end (No, a cancel, a failure), having changed nothing.
bool convertAccessDatabase(const QString& database);

// Loads the record editor and runs the application; returns the exit status. A database that
// cannot be opened, or that the user did not want created, ends the application with status 1.
int run();

}  // namespace Main
