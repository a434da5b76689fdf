// A call-back outcome saved through a relay that loses the save's COMMIT or its answer: what the
// list tells the agent agrees with what the database holds, or says that it is not known. The
// COMMIT passed on and its answer dropped: the database holds the save and the list says so;
// held back: the database does not, and the list keeps the entries for another save; passed on
// with the database out of reach afterwards, frozen once it has the COMMIT, or stalling once
// the read-back ends the lost session: the list says that it does not know and shows the
// database's values once it can read them. Whatever happens, the save is answered within two
// query time-outs of its COMMIT (one for the COMMIT's answer, one for the read-back), and the
// read-back runs no transaction. Both MariaDB drivers of the program are run.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "agentphone/core/lists/call_back_list.h"
#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "tests/agentphone/db/database_support.h"
#include "tests/agentphone/db/tcp_relay.h"
#include "tests/agentphone/lists/list_fakes.h"

namespace agentphone::db {
namespace {

using namespace lists;
using namespace lists::testing;
using testing::TcpRelay;

enum class Told { kSaved, kNotSaved, kNotKnown };

constexpr std::chrono::seconds kQueryTimeout{2};
// Beyond the time-outs: the steps of the read-back before the one that waits, and the test's
// own, on the slowest (sanitizer) builds of a busy machine. A read-back that waits a third
// time-out (6 s) still fails.
constexpr std::chrono::milliseconds kSlack{1500};

bool StartsWith(const std::string& statement, std::string_view head) {
  if (statement.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(statement[i])) != head[i]) return false;
  }
  return true;
}

// Whether a statement begins or ends a transaction, as either driver sends it.
bool ControlsATransaction(const std::string& statement) {
  for (std::string_view head :
       {"BEGIN", "START TRANSACTION", "COMMIT", "ROLLBACK", "SET AUTOCOMMIT=0"}) {
    if (StartsWith(statement, head)) return true;
  }
  return false;
}

// The database after the COMMIT, until the save has answered.
enum class After {
  kReachable,
  kRefused,        // it cannot be reached
  kFrozen,         // it stops answering once it has the COMMIT
  kStalledAtKill,  // it stops answering once the read-back ends the lost session
};

struct Case {
  const char* name;
  bool odbc;
  TcpRelay::AtCommit atCommit;
  After after;
  Told told;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LostCommit : public ::testing::TestWithParam<Case> {};

TEST_P(LostCommit, WhatTheSaveReportsAgreesWithTheRowOrSaysItIsNotKnown) {
  const Case c = GetParam();
  REQUIRE_MARIADB();
  const int port = testing::SharedMariaDb().port;
  ASSERT_NO_FATAL_FAILURE(testing::FreshDatabase("lost_commit"));
  SqlConnection admin("lost-admin",
                      ParseConnectionSetting("MARIADB=127.0.0.1;PORT=" + std::to_string(port) +
                                                 ";DATABASE=lost_commit;UID=root;PWD=",
                                             {}));
  std::string error;
  ASSERT_TRUE(admin.Open(&error)) << error;
  ASSERT_NO_FATAL_FAILURE(testing::MakeListTables(admin));
  ASSERT_NO_FATAL_FAILURE(testing::AddCallBackRequest(admin, "1", "부재중"));

  TcpRelay relay(port, c.atCommit);
  ASSERT_GT(relay.Port(), 0);
  relay.RefuseAfterCommit(c.after == After::kRefused);
  relay.StallAt(c.after == After::kFrozen          ? TcpRelay::Stall::kAtCommit
                : c.after == After::kStalledAtKill ? TcpRelay::Stall::kAtKill
                                                   : TcpRelay::Stall::kNever);
  const std::string relayed = std::to_string(relay.Port());
  const std::string text =
      (c.odbc ? "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + relayed + ";CHARSET=utf8mb4"
              : "MARIADB=127.0.0.1;PORT=" + relayed) +
      ";DATABASE=lost_commit;UID=root;PWD=;LOGIN_TIMEOUT=2;QUERY_TIMEOUT=" +
      std::to_string(kQueryTimeout.count());
  ConnectionThread connection(std::string("lost-") + c.name, ParseConnectionSetting(text, {}));

  FakeCallBackView view;
  FakePhone phone;
  FakeDialogs dialogs;
  ManualClock clock{{2026, 3, 4, 10, 0, 0}};
  CallBackList list(view, connection, phone, dialogs, clock);
  list.Form_Load();
  ASSERT_EQ(view.grid.MaxRows(), 1) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
  list.spReal_Click(1, 1);
  view.SetOutcome(0);  // success, attempt 2
  // The database comes back once the save has answered, for the search after it.
  std::chrono::steady_clock::time_point answered{};
  connection.SetWaitNotice([&](bool waiting) {
    if (waiting) return;
    answered = std::chrono::steady_clock::now();
    relay.RefuseAfterCommit(false);
    relay.StallAt(TcpRelay::Stall::kNever);
  });
  list.cmdCallBackSave_Click();
  connection.SetWaitNotice({});
  ASSERT_TRUE(relay.CommitSeen());
  ASSERT_NE(answered, std::chrono::steady_clock::time_point{});
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      answered - relay.CommitSeenAt());

  const SqlResult row = admin.Query(
      {"SELECT CallBack_Data01, CallBack_Data02 FROM Data_CallBack WHERE CallBack_Code = ?",
       {"CB0001"}});
  ASSERT_TRUE(row.ok) << row.error;
  const std::string attempts = row.Text(0, "CallBack_Data01");
  const std::string outcome = row.Text(0, "CallBack_Data02");
  const std::string told = dialogs.messages.empty() ? std::string() : dialogs.messages[0];
  std::cout << "[ measured ] " << c.name << ": the agent was told: "
            << (told.empty() ? std::string("(nothing; the list was reloaded)") : told)
            << "; the row holds " << attempts << "/" << outcome << "; answered "
            << waited.count() << " ms after the COMMIT\n";
  EXPECT_LE(waited, 2 * kQueryTimeout + kSlack);
  // The lost session is ended before the row is read back, and nothing of that is a
  // transaction (the search after the save runs none either).
  bool killed = false;
  for (const std::string& statement : relay.StatementsAfterCommit()) {
    EXPECT_FALSE(ControlsATransaction(statement)) << statement;
    killed = killed || StartsWith(statement, "KILL");
  }
  EXPECT_EQ(killed, c.after == After::kReachable || c.after == After::kStalledAtKill);
  const bool written = attempts == "2" && outcome == "성공";
  const bool unchanged = attempts == "1" && outcome == "부재중";
  ASSERT_TRUE(written || unchanged) << attempts << "/" << outcome;
  switch (c.told) {
    case Told::kSaved:
      EXPECT_TRUE(written);
      EXPECT_TRUE(dialogs.messages.empty()) << told;
      EXPECT_EQ(view.grid.Text(1, 6), "성공");
      break;
    case Told::kNotSaved:
      EXPECT_TRUE(unchanged);
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_NE(told.find("저장되지 않았습니다"), std::string::npos) << told;
      // The entries stay for another save.
      EXPECT_EQ(view.Box(CallBackBox::txtCallBackCode), "CB0001");
      EXPECT_EQ(view.Outcome(), 0);
      break;
    case Told::kNotKnown:
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_NE(told.find("저장되었는지 알 수 없습니다"), std::string::npos) << told;
      // The list shows what the database holds, not the entries.
      EXPECT_EQ(view.grid.Text(1, 5), attempts);
      EXPECT_EQ(view.grid.Text(1, 6), outcome);
      EXPECT_EQ(view.Box(CallBackBox::txtCallBackCode), "");
      break;
  }
}

constexpr auto kPassOn = TcpRelay::AtCommit::kPassOnAndDropTheAnswer;
constexpr auto kHold = TcpRelay::AtCommit::kHoldBack;

INSTANTIATE_TEST_SUITE_P(
    Relayed, LostCommit,
    ::testing::Values(
        Case{"NativeCommittedAnswerLost", false, kPassOn, After::kReachable, Told::kSaved},
        Case{"NativeCommitHeldBack", false, kHold, After::kReachable, Told::kNotSaved},
        Case{"NativeCommittedOutOfReach", false, kPassOn, After::kRefused, Told::kNotKnown},
        Case{"NativeCommittedThenFrozen", false, kPassOn, After::kFrozen, Told::kNotKnown},
        Case{"NativeStalledAtTheKill", false, kPassOn, After::kStalledAtKill, Told::kNotKnown},
        Case{"OdbcCommittedAnswerLost", true, kPassOn, After::kReachable, Told::kSaved},
        Case{"OdbcCommitHeldBack", true, kHold, After::kReachable, Told::kNotSaved},
        Case{"OdbcCommittedOutOfReach", true, kPassOn, After::kRefused, Told::kNotKnown},
        Case{"OdbcCommittedThenFrozen", true, kPassOn, After::kFrozen, Told::kNotKnown},
        Case{"OdbcStalledAtTheKill", true, kPassOn, After::kStalledAtKill, Told::kNotKnown}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace agentphone::db
