// The connections' own words, as the agent reads them in a list's message box and in the
// program's log; a driver's own text goes out as the driver gives it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace agentphone::db {

// A statement not answered within the query time-out: one the database had not begun never
// runs; one it had begun goes on, and its answer goes to the log.
inline std::string NoAnswerText(std::chrono::seconds wait) {
  return "DB가 " + std::to_string(wait.count()) + "초 안에 응답하지 않았습니다.";
}

// The window of a wait closed before the statement began: it never runs.
inline constexpr std::string_view kClosedBeforeRunText =
    "목록 창이 닫혀 DB에 보내지 않았습니다.";
// The window of a wait closed while the database ran the statement: its answer goes to the log.
inline constexpr std::string_view kClosedWhileRunningText =
    "목록 창이 닫혀 DB 응답을 기다리지 않습니다. 응답은 로그에 남깁니다.";
// The program ends while the database runs the statement: its answer is not heard. A save is
// written whole or not at all, as the database ends the statement.
inline constexpr std::string_view kProgramEndedText =
    "프로그램이 끝나 DB 응답을 듣지 못했습니다. 저장 여부는 DB에서 확인해야 합니다.";
// The program ends before the database began the statement: it never runs.
inline constexpr std::string_view kProgramEndedBeforeRunText =
    "프로그램이 끝나 DB에 보내지 않았습니다.";

// A write whose answer was lost after the database was asked to commit it, and whose outcome
// could not be read back from the database: it may have been written or not. The driver's text
// follows on a line of its own.
inline constexpr std::string_view kSaveOutcomeUnknownText =
    "DB 응답을 듣지 못해 저장되었는지 알 수 없습니다. 목록을 다시 조회해 확인한 뒤 저장하세요.";
// Such a write, read back from the database on a session of its own: not written. Follows the
// driver's text on a line of its own.
inline constexpr std::string_view kReadBackNotWrittenText =
    "DB를 다시 읽어 확인한 결과 저장되지 않았습니다.";

// The log line of an answer that came after its wait had ended; "성공" or the driver's text
// follows.
inline constexpr std::string_view kLateQueryAnswerLog = "기다림이 끝난 조회의 응답: ";
inline constexpr std::string_view kLateSaveAnswerLog = "기다림이 끝난 저장의 응답: ";
inline constexpr std::string_view kLateAnswerOk = "성공";

inline constexpr std::string_view kDatabaseErrorText = "DB 오류";
inline std::string DriverMissingText(std::string_view driver) {
  return "DB 드라이버 " + std::string(driver) + "를 쓸 수 없습니다.";
}
inline std::string FileUnreadableText(const std::string& file) {
  return "DB 파일 " + file + "을 읽을 수 없습니다.";
}
inline std::string FileGoneText(const std::string& file) {
  return "DB 파일 " + file + "이 없어졌습니다.";
}

}  // namespace agentphone::db
