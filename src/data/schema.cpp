#include "data/schema.h"

#include "data/access1.h"
#include "data/statements.h"
#include "platform/adodb/catalog.h"

#include <QFileInfo>

namespace schema {

adodb::Connection createDatabase(const QString& path) {
  if (QFileInfo::exists(path))
    throw adodb::Error(adodb::errors::Unspecified,
                       QStringLiteral("The file '%1' already exists; it is left as it is.").arg(path));
  adodb::Connection connection = adodb::CreateDatabase(Access1::buildConnectionString(path));
  adodb::Transaction transaction(connection);
  connection.Execute(kCreateFieldControl);
  connection.Execute(kCreateCustomTable);
  connection.Execute(kCreateRecordKeys);
  transaction.commit();
  return connection;
}

void addField(adodb::Connection& connection, const FieldDefinition& field) {
  adodb::Transaction transaction(connection);
  connection.Execute(sql::columnAdd(field.caption));
  connection.Execute(sql::definitionInsert(field.caption, field.type, field.size, field.values));
  transaction.commit();
}

void addSample(adodb::Connection& connection) {
  const QList<FieldDefinition> fields = {
      {QStringLiteral("Name"), QStringLiteral("Textfield"), QStringLiteral("6"), QString()},
      {QStringLiteral("City"), QStringLiteral("Textfield"), QStringLiteral("5"), QString()},
      {QStringLiteral("Phone"), QStringLiteral("Textfield"), QStringLiteral("4"), QString()},
      {QStringLiteral("Member"), QStringLiteral("Checkbox"), QStringLiteral("8"),
       QStringLiteral("Yes,No")},
      {QStringLiteral("Newsletter"), QStringLiteral("Checkbox"), QStringLiteral("8"),
       QStringLiteral("[Yes],No")},
      {QStringLiteral("Colour"), QStringLiteral("Dropdown"), QStringLiteral("8"),
       QStringLiteral("Red,[Green],Blue")},
      {QStringLiteral("Size"), QStringLiteral("Dropdown"), QStringLiteral("8"),
       QStringLiteral("S,M,L,XL")},
      {QStringLiteral("Notes"), QStringLiteral("Multiline Textfield"), QStringLiteral("8"),
       QString()},
  };
  for (const FieldDefinition& f : fields) addField(connection, f);

  const QList<QStringList> records = {
      {"Ada Smith", "London", "0207 946 0321", "1", "1", "Green", "M", "Prefers e-mail."},
      {"Bruno O'Brien", "Dublin", "01 555 0199", "0", "1", "Blue", "L", ""},
      {"Chloé Martin", "Lyon", "04 72 00 00 00", "1", "0", "Red", "S", "Two lines:\nsecond line."},
      {"Dev Patel", "Leicester", "0116 496 0575", "1", "1", "", "XL", ""},
      {"Eva Smart", "Smyrna", "", "0", "0", "Green", "", "No phone yet."},
  };
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  adodb::Transaction transaction(connection);
  for (const QStringList& record : records) {
    rs.AddNew();
    for (int i = 0; i < record.size(); ++i) rs.Fields(i + 1).setValue(record[i]);
    rs.Update();
  }
  transaction.commit();
  rs.Close();
}

}  // namespace schema
