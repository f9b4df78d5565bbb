// The data access layer's enumerations, error numbers and Error (adodb.h says the rules).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace adodb {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum ConnectModeEnum { adModeUnknown = 0, adModeRead = 1, adModeWrite = 2, adModeReadWrite = 3 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
enum SearchDirectionEnum { adSearchBackward = -1, adSearchForward = 1 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// Error numbers, as ADO reports them (HRESULTs as signed 32-bit values).
namespace errors {
constexpr long NoTable = -2147217865;          // 0x80040E37: the table does not exist
constexpr long CommandError = -2147217900;     // 0x80040E14: syntax error, unknown column...
constexpr long IntegrityViolation = -2147217873;  // 0x80040E2F: a constraint refused the write
constexpr long DeletedRow = -2147217885;       // 0x80040E23: the record was deleted meanwhile
constexpr long RowChanged = -2147217864;       // 0x80040E38: another user changed it since it was read
constexpr long Unspecified = -2147467259;      // 0x80004005: open failed, file locked, I/O error
constexpr long ProviderNotFound = -2146824582;  // 3706: provider cannot be found
constexpr long ObjectClosed = -2146824584;     // 3704: operation not allowed when closed
constexpr long ObjectOpen = -2146824583;       // 3705: operation not allowed when open
constexpr long NoCurrentRecord = -2146825267;  // 3021: BOF or EOF, or record deleted
constexpr long ItemNotFound = -2146825023;     // 3265: no field of that name or ordinal
constexpr long NotUpdatable = -2146825037;     // 3251: the recordset does not support this
constexpr long BadArgument = -2146825287;      // 3001: arguments of the wrong type or out of range
constexpr long OperationCancelled = -2146824576;  // 3712: the progress function cancelled it
constexpr long StillExecuting = -2146824577;   // 3711: a statement of the connection is running
}  // namespace errors

class Error : public std::runtime_error {
 public:
  Error(long number, const QString& description, const QString& statement = QString());
  long Number() const { return number_; }
  QString Description() const { return description_; }
  // The statement text that failed, as the caller gave it (or the layer's own statement for a
  // cursor's read or write); empty when the error did not come from a statement. For tests and
  // debugging: it is never meant for the user.
  QString Statement() const { return statement_; }

 private:
  long number_;
  QString description_;
  QString statement_;
};

}  // namespace adodb
