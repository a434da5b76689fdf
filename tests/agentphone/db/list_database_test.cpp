// The two lists against real databases: the embedded file, a MariaDB server through the native
// driver and through ODBC, and the SQLite ODBC driver. Fixture rows go in through a second
// connection (embedded or native), which also reads back what the lists wrote.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "agentphone/core/clock.h"
#include "agentphone/core/lists/call_back_list.h"
#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/drop_call_list.h"
#include "agentphone/core/lists/list_messages.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "tests/agentphone/db/database_support.h"
#include "tests/agentphone/lists/list_fakes.h"
#include "tests/support/temp_dir.h"

namespace agentphone::db {
namespace {

using namespace lists;
using namespace lists::testing;
using Row = std::vector<SqlValue>;

// The four backends each test runs against; the two MariaDB ones need the shared server, while the
// two SQLite ones share one file in the test's folder.
enum class Backend { kEmbedded, kSqliteOdbc, kMariaDbNative, kMariaDbOdbc };

// Gives each instantiation a readable suffix, such as ListDatabaseTest.X/MariaDbOdbc; the trailing
// "?" is reached only for a value outside the four enumerators.
std::string Name(const ::testing::TestParamInfo<Backend>& info) {
  switch (info.param) {
    case Backend::kEmbedded: return "Embedded";
    case Backend::kSqliteOdbc: return "SqliteOdbc";
    case Backend::kMariaDbNative: return "MariaDbNative";
    case Backend::kMariaDbOdbc: return "MariaDbOdbc";
  }
  return "?";
}

// Decides whether SetUp needs the server and which LENGTH result the save test expects.
bool IsMariaDb(Backend b) { return b == Backend::kMariaDbNative || b == Backend::kMariaDbOdbc; }

// The database that FreshDatabase recreates before each MariaDB test, so rows from an earlier test
// or backend cannot show up in the lists.
const char* kDatabase = "lists_test";

class ListDatabaseTest : public ::testing::TestWithParam<Backend> {
 protected:
  // Opens two connections: admin_ puts in the fixture rows and reads back what the lists wrote,
  // and db_ is the connection under test that the lists are given.
  void SetUp() override {
    const Backend b = GetParam();
    std::string listText;
    if (IsMariaDb(b)) {
      REQUIRE_MARIADB();
      const std::string port = std::to_string(testing::SharedMariaDb().port);
      ASSERT_NO_FATAL_FAILURE(testing::FreshDatabase(kDatabase));
      // The fixture connection is always the native driver, even when ODBC is under test, so rows
      // and read-backs never pass through the driver being checked.
      admin_ = std::make_unique<SqlConnection>(
          "admin", ParseConnectionSetting("MARIADB=127.0.0.1;PORT=" + port + ";DATABASE=" +
                                              kDatabase + ";UID=root;PWD=",
                                          folder_.Path()));
      std::string error;
      ASSERT_TRUE(admin_->Open(&error)) << error;
      ASSERT_NO_FATAL_FAILURE(testing::MakeListTables(*admin_));
      // The native case uses the same text as admin_; the ODBC case names the MariaDB Unicode
      // driver and the utf8mb4 character set, for the Korean texts the tests store.
      listText = b == Backend::kMariaDbNative
                     ? "MARIADB=127.0.0.1;PORT=" + port + ";DATABASE=" + kDatabase +
                           ";UID=root;PWD="
                     : "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + port +
                           ";DATABASE=" + kDatabase + ";UID=root;PWD=;CHARSET=utf8mb4";
    } else {
      // One file per test, inside the test's own temporary folder.
      const std::string file = folder_ / "lists.db";
      admin_ = std::make_unique<SqlConnection>("admin",
                                               ParseConnectionSetting("SQLITE=" + file, {}));
      std::string error;
      ASSERT_TRUE(admin_->Open(&error)) << error;  // makes the file and its tables
      // Both SQLite backends open the very file that admin_ has just created, once directly and
      // once through the SQLite3 ODBC driver.
      listText = b == Backend::kEmbedded ? "SQLITE=" + file : "DRIVER=SQLite3;Database=" + file;
    }
    db_ = std::make_unique<SqlConnection>("lists", ParseConnectionSetting(listText, folder_.Path()));
    std::string error;
    ASSERT_TRUE(db_->Open(&error)) << error;
    // Only the MariaDB ODBC connection may report that it binds text as bytes; the test fails if
    // any of the other three says so, or if that one does not.
    EXPECT_EQ(db_->BindsTextAsBytes(), GetParam() == Backend::kMariaDbOdbc);
  }

  // Closes the connection under test before the fixture connection that made the tables.
  void TearDown() override {
    db_.reset();
    admin_.reset();
  }

  // One row of a table; nullopt goes in as NULL.
  void Insert(const std::string& table, const Row& values) {
    // Builds a positional INSERT, so the values must match the table's columns in number and
    // order. For example, {"K1", nullopt} gives "INSERT INTO T VALUES (?, NULL)" with one bound
    // parameter: NULL is written into the text, and every other value is bound.
    Statement s{"INSERT INTO " + table + " VALUES (", {}};
    for (size_t i = 0; i < values.size(); ++i) {
      s.sql += i ? ", " : "";
      if (values[i]) {
        s.sql += "?";
        s.params.push_back(*values[i]);
      } else {
        s.sql += "NULL";
      }
    }
    s.sql += ")";
    // Runs through admin_ and never db_, so the list sees the rows only as another connection
    // wrote them.
    const SqlResult r = admin_->Execute(s);
    ASSERT_TRUE(r.ok) << r.error;
  }

  // Grid rows, in the order of one column's texts.
  static std::vector<std::vector<std::string>> RowsBy(const MemoryGrid& grid, int col) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= grid.MaxRows(); ++r) rows.push_back(grid.Row(r));
    std::sort(rows.begin(), rows.end(), [col](const auto& a, const auto& b) {
      return a[static_cast<size_t>(col - 1)] < b[static_cast<size_t>(col - 1)];
    });
    return rows;
  }

  // Returns the first 1-based row whose text in col equals text, or 0 if there is none; callers
  // assert that the result is above 0 before using it.
  static int RowOf(const MemoryGrid& grid, int col, const std::string& text) {
    for (int r = 1; r <= grid.MaxRows(); ++r) {
      if (grid.Text(r, col) == text) return r;
    }
    return 0;
  }

  vomtel::test::TempDir folder_;
  std::unique_ptr<SqlConnection> admin_;
  std::unique_ptr<SqlConnection> db_;
  FakePhone phone_;
  FakeDialogs dialogs_;
  // Fixed at 10:00 on 4 March 2026. The save test's rows carry that day, 20260304.
  ManualClock clock_{{2026, 3, 4, 10, 0, 0}};
};

// The range 1–8 March takes K1 (0301) and K2 (0308) but not K3 (0309), so the end date is
// included. Columns show the date and time joined, the last table column, the two numbers with
// dashes added (0212345678 becomes 02-1234-5678, while 123456 and an already dashed number stay as
// they are), the attempts ("0" for both NULL and ""), the outcome, and the key.
TEST_P(ListDatabaseTest, CallBackGridShowsEveryColumnAsStoredValuesRead) {
  Insert("Data_CallBack", {"K1", "20260301", "091510", "0212345678", "01098765432",
                           std::nullopt, std::nullopt, "0317654321"});
  Insert("Data_CallBack", {"K2", "20260308", "235959", "031-765-4321", "123456", "", "부재중",
                           ""});
  Insert("Data_CallBack", {"K3", "20260309", "000000", "01011112222", "", "1", "", ""});
  FakeCallBackView view;
  CallBackList list(view, *db_, phone_, dialogs_, clock_);
  view.SetPickers({2026, 3, 1}, {2026, 3, 8});
  list.cmdSerch_Click();
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
  EXPECT_EQ(RowsBy(view.grid, 7),
            (std::vector<std::vector<std::string>>{
                {"2026-03-01 09:15:10", "031-765-4321", "02-1234-5678", "010-9876-5432", "0",
                 "", "K1"},
                {"2026-03-08 23:59:59", "", "031-765-4321", "123456", "0", "부재중", "K2"}}));

  // A range after every row leaves the grid empty rather than keeping the earlier rows.
  view.SetPickers({2026, 3, 10}, {2026, 3, 31});
  list.cmdSerch_Click();
  EXPECT_EQ(view.grid.MaxRows(), 0);
}

// The keys and the outcome contain a single quote and Korean text, and the save must still find
// its row by the key it shows.
TEST_P(ListDatabaseTest, SaveWritesAttemptsAndOutcomeUnderKeysWithQuotesAndKorean) {
  Insert("Data_CallBack",
         {"콜백'1", "20260304", "101010", "0212345678", "0212345678", "2", "재'통화", "1201"});
  Insert("Data_CallBack", {"K'2", "20260304", "111111", "0311112222", "", std::nullopt,
                           std::nullopt, ""});
  FakeCallBackView view;
  CallBackList list(view, *db_, phone_, dialogs_, clock_);
  list.Form_Load();
  ASSERT_EQ(view.grid.MaxRows(), 2);

  int row = RowOf(view.grid, 7, "콜백'1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(view.grid.Text(row, 6), "재'통화");
  // Loads the row into the entries. The stored outcome "재'통화" is not one of the four outcome
  // words, so no outcome is selected.
  list.spReal_Click(1, row);
  EXPECT_EQ(view.Outcome(), kNoOutcome) << "not one of the four words";
  // Outcome 3 is "부재중": the attempts go from 2 to 3. Further down, outcome 0 is "성공" and NULL
  // attempts become 1.
  view.SetOutcome(3);
  list.cmdCallBackSave_Click();
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
  row = RowOf(view.grid, 7, "콜백'1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(view.grid.Text(row, 5), "3");
  EXPECT_EQ(view.grid.Text(row, 6), "부재중");

  row = RowOf(view.grid, 7, "K'2");
  list.spReal_Click(1, row);
  view.SetOutcome(0);
  list.cmdCallBackSave_Click();
  row = RowOf(view.grid, 7, "K'2");
  // Row() is a 0-based vector, so [4] and [5] are grid columns 5 and 6.
  EXPECT_EQ(view.grid.Row(row)[4], "1");
  EXPECT_EQ(view.grid.Row(row)[5], "성공");

  // Exactly the texts reached the database: the other connection finds them by equality.
  const SqlResult back = admin_->Query(
      {"SELECT CallBack_Code, CallBack_Data01 FROM Data_CallBack WHERE CallBack_Data02 = ?",
       {"부재중"}});
  // Only "콜백'1" should match, which shows that the exact text "부재중" was stored.
  ASSERT_TRUE(back.ok) << back.error;
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.Text(0, "CallBack_Code"), "콜백'1");
  EXPECT_EQ(back.Text(0, "CallBack_Data01"), "3");
  // "성공" is two Hangul characters. MariaDB's LENGTH counts bytes, three per character in UTF-8,
  // giving 6; SQLite counts characters, giving 2. A NUL written after the word would add one to
  // either.
  const SqlResult length =
      admin_->Query({"SELECT LENGTH(CallBack_Data02) AS n FROM Data_CallBack WHERE "
                     "CallBack_Code = ?",
                     {"K'2"}});
  ASSERT_EQ(length.rows.size(), 1u);
  EXPECT_EQ(length.Text(0, "n"), IsMariaDb(GetParam()) ? "6" : "2") << "no NUL after the word";
}

// Statistics columns: EVENT_STARTTIME, ABANDON_TIME, ANI, DNIS, EMPLOYEE_ID, QUEUE_ID,
// QUEUEWAIT_TIME, NONSERVICE_FLAG, REMOTE_CENTERID, STEMPLOYEE_ID, GROUPTRANSFER_FLAG,
// CALL_TYPE. Each row's ANI names it.
Row Stat(const char* start, SqlValue abandon, const char* ani, SqlValue dnis, const char* emp,
         SqlValue queue, SqlValue wait, SqlValue nonService, SqlValue remote, const char* stEmp,
         SqlValue groupTransfer, const char* callType) {
  // The field order must follow the statistics tables' columns, because Insert writes its values
  // positionally.
  return {start, abandon, ani, dnis, emp, queue, wait, nonService, remote, stEmp, groupTransfer,
          callType};
}

// Fills both statistics tables with calls that either match one abandoned kind or miss it for
// exactly one reason, against the range 1–8 March.
void InsertAbandonedCalls(ListDatabaseTest& t, const std::function<void(const std::string&,
                                                                         const Row&)>& insert) {
  (void)t;
  // Shorthand for a NULL column.
  const auto N = std::nullopt;
  // Abandoned in the queue: shown as "포기호".
  insert("OT_CALLSTAT", Stat("20260301093012", "25", "01055551234", "1201", "0", "3", "25", N, N,
                             "0", N, "1"));
  insert("OT_CALLSTAT", Stat("20260302080000", "7", "0311112222", "1204", "0", "3", "7", N, N,
                             "7", N, "1"));  // transferred by an agent, but not to a group
  // The same call in both tables is listed once.
  insert("OT_CALLSTAT", Stat("20260303120000", "9", "01077778888", "1202", "0", "2", "9", N, N,
                             "0", N, "1"));
  insert("BU_OT_CALLSTAT", Stat("20260303120000", "9", "01077778888", "1202", "0", "2", "9", N,
                                N, "0", N, "1"));
  // Not abandoned in the queue, each for one reason.
  insert("OT_CALLSTAT", Stat("20260301100000", "5", "0100000001", "1201", "0", "0", "5", N, N,
                             "0", N, "1"));  // no queue
  insert("OT_CALLSTAT", Stat("20260301100001", "5", "0100000002", "1201", "5", "3", "5", N, N,
                             "0", N, "1"));  // an agent, but not distributed
  insert("BU_OT_CALLSTAT", Stat("20260301100002", N, "0100000003", "1201", "0", "3", "5", N, N,
                                "0", N, "1"));  // no abandon time
  insert("OT_CALLSTAT", Stat("20260301100003", "5", "0100000004", "1201", "0", "3", N, N, N, "0",
                             N, "11"));  // no queue wait
  insert("OT_CALLSTAT", Stat("20260301100004", "5", "0100000005", "1201", "0", "3", "5", "Y", N,
                             "0", N, "1"));  // not served on purpose
  insert("BU_OT_CALLSTAT", Stat("20260301100005", "5", "0100000006", "1201", "0", "3", "5", N,
                                "C2", "0", N, "1"));  // another centre's call
  insert("OT_CALLSTAT", Stat("20260301100006", "5", "0100000007", "1201", "0", "3", "5", N, N,
                             "7", "Y", "1"));  // transferred to a group
  insert("OT_CALLSTAT", Stat("20260309000000", "5", "0100000008", "1201", "0", "3", "5", N, N,
                             "0", N, "1"));  // after the range
  // Abandoned after distribution: shown as "분배포기호".
  insert("BU_OT_CALLSTAT", Stat("20260302101010", "8", "0262223333", "1203", "2041", "3", "4", N,
                                N, "0", N, "11"));
  // Not abandoned after distribution, each for one reason.
  insert("OT_CALLSTAT", Stat("20260301110000", "5", "0100000011", "1201", "3000", "3", "5", N, N,
                             "0", N, "12"));  // another call type
  insert("BU_OT_CALLSTAT", Stat("20260301110001", N, "0100000012", "1201", "3001", "3", "5", N,
                                N, "0", N, "11"));  // no abandon time
  insert("OT_CALLSTAT", Stat("20260301110002", "5", "0100000013", "1201", "3002", N, "5", N, N,
                             "0", N, "11"));  // no queue
  insert("BU_OT_CALLSTAT", Stat("20260301110003", "5", "0100000014", N, "3003", "3", "5", N, N,
                                "0", N, "11"));  // no dialled number
  insert("OT_CALLSTAT", Stat("20260228235959", "5", "0100000015", "1201", "3004", "3", "5", N, N,
                             "0", N, "11"));  // before the range
}

// For each kind, the count check catches a call listed twice: 010-7777-8888 is in both tables. The
// set check catches a wrong call.
TEST_P(ListDatabaseTest, AbandonedCallsOfEachKindByTheirConditions) {
  InsertAbandonedCalls(*this, [this](const std::string& t, const Row& r) { Insert(t, r); });
  FakeDropCallView view;
  DropCallList list(view, *db_, phone_, dialogs_, clock_);
  view.SetPickers({2026, 3, 1}, {2026, 3, 8});
  struct Case {
    std::string_view kind;
    std::set<std::string> anis;
  } cases[] = {
      {kDropAll, {"010-5555-1234", "031-111-2222", "010-7777-8888", "02-6222-3333"}},
      {kDropQueue, {"010-5555-1234", "031-111-2222", "010-7777-8888"}},
      {kDropDistributed, {"02-6222-3333"}},
  };
  for (const Case& c : cases) {
    view.kind = std::string(c.kind);
    list.cmdSerch_Click();
    ASSERT_TRUE(dialogs_.messages.empty()) << phone_.log.back();
    // Column 6 holds the caller's number with dashes added, so 01055551234 is shown as
    // 010-5555-1234.
    const std::vector<std::string> anis = view.grid.Column(6);
    EXPECT_EQ(anis.size(), c.anis.size()) << c.kind << ": each call once";
    EXPECT_EQ(std::set<std::string>(anis.begin(), anis.end()), c.anis) << c.kind;
  }
  view.kind = std::string(kDropAll);
  list.cmdSerch_Click();
  const int queued = RowOf(view.grid, 6, "010-5555-1234");
  const int distributed = RowOf(view.grid, 6, "02-6222-3333");
  // A queued abandon shows no agent, because its EMPLOYEE_ID is "0". The abandon time is shown in
  // seconds with "초" added, and the date and time are joined by two spaces.
  EXPECT_EQ(view.grid.Row(queued), (std::vector<std::string>{"2026-03-01  09:30:12", "포기호",
                                                             "0038", "25초", "",
                                                             "010-5555-1234"}));
  EXPECT_EQ(view.grid.Row(distributed),
            (std::vector<std::string>{"2026-03-02  10:10:10", "분배포기호", "0776", "8초", "2041",
                                      "02-6222-3333"}));
  // For this call, column 3 shows the dialled number 1204 as stored.
  EXPECT_EQ(view.grid.Text(RowOf(view.grid, 6, "031-111-2222"), 3), "1204");

  // Clicking a row copies its shown texts into the five detail boxes unchanged.
  list.spReal_Click(3, distributed);
  EXPECT_EQ(view.Box(DropCallBox::txtindate), "2026-03-02  10:10:10");
  EXPECT_EQ(view.Box(DropCallBox::txtgb), "0776");
  EXPECT_EQ(view.Box(DropCallBox::txtDropTime), "8초");
  EXPECT_EQ(view.Box(DropCallBox::txtAgent), "2041");
  EXPECT_EQ(view.Box(DropCallBox::txtOutDn), "02-6222-3333");
}

// The same search run twice returns the same rows in opposite orders.
TEST_P(ListDatabaseTest, SearchesAlternateTheOrderAndCrossAMonthEnd) {
  InsertAbandonedCalls(*this, [this](const std::string& t, const Row& r) { Insert(t, r); });
  Insert("OT_CALLSTAT", Stat("20260131120000", "3", "01099990000", "1201", "0", "3", "3",
                             std::nullopt, std::nullopt, "0", std::nullopt, "1"));
  FakeDropCallView view;
  DropCallList list(view, *db_, phone_, dialogs_, clock_);
  view.SetPickers({2026, 3, 1}, {2026, 3, 8});
  list.cmdSerch_Click();
  const std::vector<std::string> first = view.grid.Column(1);
  list.cmdSerch_Click();
  std::vector<std::string> second = view.grid.Column(1);
  // Four calls in 1–8 March, the same ones as kDropAll above; the row from 31 January lies outside
  // that range.
  ASSERT_EQ(first.size(), 4u);
  // Checking the reversed column for ascending order means the first search lists the latest call
  // first.
  EXPECT_TRUE(std::is_sorted(first.rbegin(), first.rend())) << "latest first";
  std::reverse(second.begin(), second.end());
  EXPECT_EQ(second, first);

  // A range from 30 January to 2 February crosses the end of January. It finds only the call from
  // 31 January, and not the one from 28 February.
  view.SetPickers({2026, 1, 30}, {2026, 2, 2});
  list.cmdSerch_Click();
  EXPECT_EQ(view.grid.Column(6), (std::vector<std::string>{"010-9999-0000"}));
}

// Every test runs once against each of the four backends, named by Name.
INSTANTIATE_TEST_SUITE_P(Backends, ListDatabaseTest,
                         ::testing::Values(Backend::kEmbedded, Backend::kSqliteOdbc,
                                           Backend::kMariaDbNative, Backend::kMariaDbOdbc),
                         Name);

}  // namespace
}  // namespace agentphone::db
