/*
 * Builds the SQL statements of the call-back list and the abandoned-call list. Each one is a
 * Statement whose text carries ? placeholders and whose params hold the values in the order of
 * those placeholders. The abandoned-call query is put together from two part builders. Each
 * builder appends one SELECT over a named table and pushes that SELECT's two time bounds, so the
 * params stay in line with the placeholders when parts are joined with UNION.
 */
#include "agentphone/core/lists/list_statements.h"

namespace agentphone::lists {

namespace {

// Calls abandoned in the queue before an agent was assigned (table alias A).
constexpr std::string_view kQueueWhere =
    " WHERE A.EVENT_STARTTIME BETWEEN ? AND ?"
    " AND A.QUEUE_ID > 0"
    " AND A.EMPLOYEE_ID = '0'"
    " AND A.ABANDON_TIME IS NOT NULL"
    " AND A.QUEUEWAIT_TIME IS NOT NULL"
    " AND A.NONSERVICE_FLAG IS NULL"
    " AND A.REMOTE_CENTERID IS NULL"
    " AND (A.STEMPLOYEE_ID = '0' OR A.GROUPTRANSFER_FLAG IS NULL)";

// Calls abandoned after distribution to an agent.
constexpr std::string_view kDistributedWhere =
    " where EVENT_STARTTIME BETWEEN ? AND ?"
    " AND CALL_TYPE = 11"
    " AND EMPLOYEE_ID > 0"
    " AND ABANDON_TIME IS NOT NULL"
    " AND QUEUE_ID IS NOT NULL";

constexpr std::string_view kQueueSelect =
    "SELECT EVENT_STARTTIME, ABANDON_TIME, ANI, DNIS, EMPLOYEE_ID, '포기호' AS GB";
constexpr std::string_view kDistributedSelect =
    "SELECT EVENT_STARTTIME, ABANDON_TIME, ANI, DNIS, EMPLOYEE_ID, '분배포기호' AS GB";

// Appends one SELECT over `table`, aliased A. The caller puts " UNION " between parts. from and to
// are pushed in the order of the BETWEEN's two placeholders.
void AddQueuePart(Statement& s, std::string_view table, const std::string& from,
                  const std::string& to) {
  s.sql += kQueueSelect;
  s.sql += " FROM ";
  s.sql += table;
  s.sql += " A";
  s.sql += kQueueWhere;
  s.params.push_back(from);
  s.params.push_back(to);
}

void AddDistributedPart(Statement& s, std::string_view table, const std::string& from,
                        const std::string& to) {
  s.sql += kDistributedSelect;
  s.sql += " From ";
  s.sql += table;
  s.sql += kDistributedWhere;
  // The distributed part also needs a dialled number. This condition sits outside the shared where
  // text.
  s.sql += " AND DNIS IS NOT NULL";
  s.params.push_back(from);
  s.params.push_back(to);
}

}  // namespace

Statement CallBackQuery(const std::string& sDate, const std::string& eDate) {
  // Both bounds are inclusive and compared with Entered_Date as given.
  return {"Select CallBack_Code, Entered_Date, Entered_Time, Ani, Reservation_num,"
          " CallBack_Data01, CallBack_Data02, CallBack_Data03 From Data_CallBack"
          " WHERE Entered_Date BETWEEN ? AND ?",
          {sDate, eDate}};
}

Statement CallBackUpdate(const std::string& outcome, const std::string& attempts,
                         const std::string& callBackCode) {
  // The params follow the placeholders: outcome goes to CallBack_Data02, attempts to
  // CallBack_Data01, and the code comes last.
  return {"update Data_CallBack set CallBack_Data02 = ?, CallBack_Data01 = ?"
          " where Callback_Code = ?",
          {outcome, attempts, callBackCode}};
}

Statement CallBackUpdated(const std::string& outcome, const std::string& attempts,
                          const std::string& callBackCode) {
  // The params are reordered to match this text: code, outcome, attempts. A count of zero means
  // the written values are not in the row.
  return {"SELECT COUNT(*) FROM Data_CallBack WHERE Callback_Code = ? AND"
          " CallBack_Data02 = ? AND CallBack_Data01 = ?",
          {callBackCode, outcome, attempts}};
}

Statement DropCallQuery(std::string_view kind, const std::string& sDate,
                        const std::string& eDate) {
  // For example, sDate "YYYYMMDD" becomes "YYYYMMDD000000" and eDate becomes "...235959", so the
  // range runs from the first second of the first day to the last second of the last day.
  const std::string from = sDate + "000000";
  const std::string to = eDate + "235959";
  Statement s;
  const bool all = kind == kDropAll;
  // "전체" yields four parts (queue over OT_CALLSTAT and BU_OT_CALLSTAT, then distributed over
  // both), three UNIONs and eight params. "포기호" returns after the two queue parts. Any other kind
  // yields only the two distributed parts.
  if (all || kind == kDropQueue) {
    AddQueuePart(s, "OT_CALLSTAT", from, to);
    s.sql += " UNION ";
    AddQueuePart(s, "BU_OT_CALLSTAT", from, to);
    if (!all) return s;
    s.sql += " UNION ";
  }
  AddDistributedPart(s, "OT_CALLSTAT", from, to);
  s.sql += " UNION ";
  AddDistributedPart(s, "BU_OT_CALLSTAT", from, to);
  return s;
}

// Has no parameters.
Statement CurrentDateQuery() { return {"SELECT CURRENT_DATE AS ufdatetime", {}}; }

}  // namespace agentphone::lists
