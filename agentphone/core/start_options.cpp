/*
 * Turns the program's argument list into StartOptions and builds the --help text. Each argument
 * that starts with a dash is first looked up in the window system's option table; a match is
 * skipped, with its value when it takes one, and only -platform's value is kept. Anything else
 * must be a long option: --help, --home or the option of a DeskSettingTable entry, whose value
 * comes after '=' or from the next argument. The help text is built from the same table, so every
 * setting's option, key, range and default appear in it.
 */
#include "agentphone/core/start_options.h"

#include <algorithm>
#include <string_view>

#include "agentphone/core/desk_settings.h"

namespace agentphone {
namespace {

// The window system's options, as its application object takes them from the command line.
struct WindowSystemOption {
  std::string_view name;
  bool takesValue;
};
// A true takesValue makes the parser consume the next argument as well, so "-style fusion" is one
// option and not an unexpected argument.
constexpr WindowSystemOption kWindowSystemOptions[] = {
    {"platform", true},  {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},    {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"display", true},         {"geometry", true},
    {"session", true},   {"style", true},              {"stylesheet", true},
    {"reverse", false},  {"widgetcount", false},       {"nograb", false},
    {"dograb", false},   {"sync", false},
};

const WindowSystemOption* FindWindowSystemOption(std::string_view name) {
  for (const WindowSystemOption& o : kWindowSystemOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// The help's column of texts and its width.
constexpr size_t kColumn = 30, kWidth = 100;

const DeskSetting* FindOption(std::string_view name) {
  for (const DeskSetting& s : DeskSettingTable()) {
    if (s.option == name) return &s;
  }
  return nullptr;
}

}  // namespace

bool ParseStartOptions(const std::vector<std::string>& args, StartOptions* out, std::string* error) {
  *out = StartOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 1 && arg[0] == '-') {
      // One dash or two name the same option: both -platform and --platform give bare "platform".
      const std::string_view bare = std::string_view(arg).substr(arg.starts_with("--") ? 2 : 1);
      if (const WindowSystemOption* w = FindWindowSystemOption(bare)) {
        if (w->takesValue && i + 1 >= args.size()) {
          *error = "option " + arg + " needs a value";
          return false;
        }
        // i now points at the value, which the platform check below reads; the other options'
        // values are dropped.
        if (w->takesValue) ++i;
        if (bare == "platform") out->platform = args[i];
        continue;
      }
    }
    // A lone "-" lands here too, since it fails the size test above, and is reported as an unknown
    // option.
    if (!arg.starts_with("--")) {
      *error = arg.starts_with("-") ? "unknown option: " + arg : "unexpected argument: " + arg;
      return false;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    // "--name=42" splits into name "name" and value "42"; "--name=" gives an empty value, which is
    // stored as it is.
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "help" && !value) {
      out->help = true;
      continue;
    }
    const DeskSetting* setting = FindOption(name);
    if (!setting && name != "home") {
      *error = "unknown option: --" + name;
      return false;
    }
    // The next argument is taken as the value whatever it looks like, so "--name --help" gives
    // "--help" as the value.
    if (!value && i + 1 < args.size()) value = args[++i];
    if (!value) {
      *error = "option --" + name + " needs a value";
      return false;
    }
    if (setting) {
      out->settings.emplace_back(std::string(setting->key), *value);
    } else {
      out->home = *value;
    }
  }
  return true;
}

std::string StartOptionsHelp() {
  std::string t =
      "usage: agentphone [OPTION]...\n"
      "The agent's softphone window. Its desk folder holds SOFTPHONE.ini and the log. Each\n"
      "option below but --home gives its [AGENTPHONE] key of SOFTPHONE.ini for this run only,\n"
      "written --option VALUE or --option=VALUE; an empty value leaves the file's.\n";
  // The option, then its text in a column of its own, wrapped at word ends.
  auto line = [&t](std::string head, std::string_view text) {
    std::string out = "  " + head;
    // The head is padded to kColumn, or to one space past itself when longer: "  --help" (8
    // characters) becomes 30, so its text starts in column 30.
    out.resize(std::max(out.size() + 1, kColumn), ' ');
    size_t width = out.size();
    for (bool first = true; !text.empty(); first = false) {
      const size_t space = text.find(' ');
      const std::string_view word = text.substr(0, space);
      // A word that would pass kWidth starts a new line indented by kColumn; the first word never
      // wraps, even when it alone passes kWidth.
      if (!first && width + 1 + word.size() > kWidth) {
        out.append("\n").append(kColumn, ' ');
        width = kColumn;
      } else if (!first) {
        out += ' ';
        ++width;
      }
      out.append(word);
      width += word.size();
      text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    t.append(out).append("\n");
  };
  line("--home DIR",
       "the desk folder (default: $AGENTPHONE_HOME, else $XDG_CONFIG_HOME/agentphone, else "
       "~/.config/agentphone)");
  for (const DeskSetting& s : DeskSettingTable()) {
    std::string text = std::string(s.key) + ": " + std::string(s.description);
    if (s.IsNumber()) {
      text += "; " + std::to_string(s.low) + "-" + std::to_string(s.high);
    }
    if (!s.defaultValue.empty()) text += " (default " + std::string(s.defaultValue) + ")";
    line("--" + std::string(s.option) + " " + std::string(s.valueName), text);
  }
  line("--help", "print this help and exit");
  t += "The window system's own options, such as -platform offscreen, are passed on to it.\n";
  return t;
}

}  // namespace agentphone
