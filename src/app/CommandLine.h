#pragma once

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace bocce {

// Parses the command line. A bad flag or value gives an error text that names it; the caller
// prints it and exits with code 2.
class CommandLine {
 public:
  struct Result {
    AppOptions options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
  };

  static Result Parse(const std::vector<std::string>& args);
  static std::string Usage();
  // Every flag by its name ("--seed"), in the order Usage lists them.
  static std::vector<std::string> FlagNames();
};

}  // namespace bocce
