// The lists' view of a database connection: a statement with positional parameters ("?") and
// its values, run to the end. Values always travel as bound parameters, never inside the text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agentphone::lists {

// One field as read: nullopt for NULL, else its text (numbers in decimal).
using SqlValue = std::optional<std::string>;

struct Statement {
  std::string sql;                  // with one "?" per parameter
  std::vector<std::string> params;  // texts, UTF-8, bound in order
};

struct SqlResult {
  bool ok = false;
  std::string error;                       // the driver's description when !ok
  // The caller stopped waiting before the answer came (its window was closed): nothing of it
  // is shown; `error` says so for the log.
  bool abandoned = false;
  // A write whose outcome is not known: its answer was lost after the database was asked to
  // commit it, and what the database holds could not be read. `error` says so.
  bool outcomeUnknown = false;
  std::vector<std::string> columns;        // field names of a query, in order
  std::vector<std::vector<SqlValue>> rows;  // every row of a query, read forward-only

  // Index of a field by name (case-insensitive), or -1.
  int Column(std::string_view name) const;
  // The field of a row as text; NULL and an unknown field read as the empty text.
  std::string Text(size_t row, std::string_view name) const;
};

// Told true when a statement goes on waiting for its database, so that the window can show
// it, and false when the wait has ended; called on the thread that runs the statement.
using WaitNotice = std::function<void(bool waiting)>;

class Database {
 public:
  virtual ~Database() = default;

  // Runs a query and reads all its rows before returning, so the count is known. A connection
  // found broken is reopened once on the next call.
  virtual SqlResult Query(const Statement& statement) = 0;

  // Runs a statement that returns no rows.
  virtual SqlResult Execute(const Statement& statement) = 0;

  // Runs a write as Execute does. `written` is a query whose first field counts the rows that
  // hold what the write writes: when the write's answer is lost after the database was asked to
  // commit it, a connection that can read it on a session of its own, once the lost session can
  // no longer commit, answers by what the database holds; otherwise the outcome is not known.
  virtual SqlResult Save(const Statement& write, const Statement& written) {
    (void)written;
    return Execute(write);
  }

  // A connection that may keep a statement waiting tells `notice` (empty: nobody) about it.
  virtual void SetWaitNotice(WaitNotice notice) { (void)notice; }

  // The window of the statements waited for is gone: every wait in progress ends at once with
  // an abandoned result, and their answers, when they come, are not shown.
  virtual void EndWaits() {}
};

}  // namespace agentphone::lists
