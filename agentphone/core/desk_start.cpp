/*
 * Runs the start steps in a fixed order: options, folder, settings file, then the instance lock.
 * Each failing step returns its own StartResult, and only the lock failures show a message to the
 * agent. *out is filled only on kStarted.
 */
#include "agentphone/core/desk_start.h"

#include "agentphone/core/setting_checks.h"
#include "agentphone/core/start_options.h"

namespace agentphone {

StartResult StartDesk(const std::vector<std::string>& args, Dialogs& dialogs, DeskStart* out,
                      std::string* error, const EnvLookup& env) {
  StartOptions options;
  if (!ParseStartOptions(args, &options, error)) return StartResult::kBadCommandLine;
  // The option values are checked before any folder is touched.
  if (*error = CheckOptionValues(options); !error->empty()) return StartResult::kBadCommandLine;
  std::filesystem::path folder = ResolveDeskFolder(options.home, env);
  if (folder.empty()) {
    *error = "no desk folder: give --home DIR or set AGENTPHONE_HOME";
    return StartResult::kNoDeskFolder;
  }
  if (!PrepareDeskFolder(folder)) {
    *error = "the desk folder " + folder.string() + " cannot be created";
    return StartResult::kNoDeskFolder;
  }
  // The settings file is checked only after PrepareDeskFolder, which may have just created it.
  if (*error = CheckSettingsFile(folder, options); !error->empty()) return StartResult::kBadSetting;
  std::string cannotLock;
  std::unique_ptr<InstanceLock> lock = InstanceLock::Acquire(folder, &cannotLock);
  // A null lock with text means the folder cannot be written. A null lock with empty text means
  // another instance holds it.
  if (!lock && !cannotLock.empty()) {
    *error = "the desk folder " + folder.string() + " cannot be written: " + cannotLock;
    dialogs.ShowMessage(std::string(kFolderNotWritableText) + "\n" + folder.string(),
                        kProgramTitle, MessageIcon::kExclamation);
    return StartResult::kFolderNotWritable;
  }
  if (!lock) {
    dialogs.ShowMessage(kAlreadyRunningText, kProgramTitle, MessageIcon::kExclamation);
    return StartResult::kAlreadyRunning;
  }
  out->folder = folder;
  // Settings are read only after the lock is held, and command-line values are then layered over
  // the file.
  out->settings = DeskSettings(folder);
  for (const auto& [key, value] : options.settings) out->settings.Override(key, value);
  // The lock is held for as long as *out keeps it.
  out->lock = std::move(lock);
  return StartResult::kStarted;
}

}  // namespace agentphone
