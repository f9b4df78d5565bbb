#include "backup/backup.h"

namespace backup {

void beforeBigChange(adodb::Connection&) {}

}  // namespace backup
