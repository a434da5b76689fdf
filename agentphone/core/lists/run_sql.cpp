#include "agentphone/core/lists/run_sql.h"

namespace agentphone::lists {

bool RunSql(Database& db, const Statement& statement, int mode, Dialogs& dialogs,
            SqlResult* result, const Statement* written) {
  SqlResult r = mode == kRunSqlQuery ? db.Query(statement)
                : written           ? db.Save(statement, *written)
                                    : db.Execute(statement);
  const bool ok = r.ok;
  // An answer that its window no longer waits for is not shown.
  if (!ok && !r.abandoned) dialogs.ShowMessage(r.error, kProgramTitle, MessageIcon::kNone);
  if (result) *result = std::move(r);
  return ok;
}

}  // namespace agentphone::lists
