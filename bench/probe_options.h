// Whole-number options of the probe programs: "--name VALUE" pairs, each value in least..most.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "tools/common/number_option.h"

namespace vomtel::bench {

template <class Options>
struct ProbeOption {
  const char* name;
  long long most;
  int Options::*field;
  long long least = 0;
};

// False with `fault` naming the option at the first argument that is wrong.
template <class Options>
bool ParseProbeOptions(int argc, char** argv, std::initializer_list<ProbeOption<Options>> known,
                       Options& options, std::string& fault) {
  for (int i = 1; i < argc; i += 2) {
    const ProbeOption<Options>* option = nullptr;
    for (const ProbeOption<Options>& o : known) {
      if (std::strcmp(argv[i], o.name) == 0) option = &o;
    }
    if (!option) {
      fault = std::string("unknown option: ") + argv[i];
      return false;
    }
    if (i + 1 >= argc) {
      fault = std::string(option->name) + " needs a value";
      return false;
    }
    const auto value = tools::WholeNumber(argv[i + 1], option->least, option->most);
    if (!value) {
      fault = tools::NumberFault(option->name, argv[i + 1],
                                 "a whole number from " + std::to_string(option->least) +
                                     " to " + std::to_string(option->most));
      return false;
    }
    options.*(option->field) = static_cast<int>(*value);
  }
  return true;
}

}  // namespace vomtel::bench
