// Qt SQL's process-wide state as the connections' threads share it.
#pragma once

#include <mutex>

namespace agentphone::db {

// Makes Qt SQL's table of drivers on the calling thread. Its first use registers the module's
// clean-up at the application's end from a flag that is not safe for threads: two threads that
// make that first use together register it twice, and the clean-up then registers itself again
// each time it runs, so that the end never finishes. Called on the application's thread before
// a connection's thread starts.
void MakeSqlDriverTable();

// Has the ODBC driver manager find and read its settings files on the calling thread: it keeps
// their paths in plain globals set at their first use, which connections opened together on
// their threads would otherwise set together. Called as MakeSqlDriverTable is, for a
// connection over ODBC.
void ReadOdbcSettings();

// Held while a connection's driver is made or unmade (adding and removing a connection): a
// driver keeps a count of its kind's connections in a plain global that sets up and ends its
// client library.
std::mutex& DriverMaking();

}  // namespace agentphone::db
