#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A program's command-line flags, each declared once with its value's placeholder, its help
// and how its value is read into the program's `Options`: the parser and the help text both
// come from this one list, so they cannot disagree.
template <typename Options>
class FlagTable {
 public:
  // The flag being read: its name as written, its value (empty for a flag without one) and a
  // look at the words after it for a value that may have an operand of its own.
  class Argument {
   public:
    Argument(const std::string& flag, const std::string& value, const std::vector<std::string>& words,
             std::size_t& at)
        : flag_(flag), value_(value), words_(words), at_(at) {}
    const std::string& Flag() const { return flag_; }
    const std::string& Value() const { return value_; }
    // The next word, taken so that it is not read as a flag, unless there is none or it starts
    // with "--".
    std::optional<std::string> TakeOperandUnlessFlag() const {
      if (at_ + 1 >= words_.size() || words_[at_ + 1].rfind("--", 0) == 0)
        return std::nullopt;
      return words_[++at_];
    }

   private:
    const std::string& flag_;
    const std::string& value_;
    const std::vector<std::string>& words_;
    std::size_t& at_;  // the index of the last word read
  };

  // Stores the value in the options; returns the error text, empty when the value is good.
  using Reader = std::function<std::string(Options&, const Argument&)>;

  struct Flag {
    Flag(std::string name_, std::string placeholder_, std::string help_, Reader read_,
         std::string alias_ = {})
        : name(std::move(name_)),
          placeholder(std::move(placeholder_)),
          help(std::move(help_)),
          read(std::move(read_)),
          alias(std::move(alias_)) {}
    std::string name;         // "--seed"
    std::string placeholder;  // "N"; empty for a flag that takes no value
    std::string help;         // lines separated by '\n'; the help text indents the further ones
    Reader read;
    std::string alias;  // another name it answers to ("-h"), not shown in the help; may be empty
    bool TakesValue() const { return !placeholder.empty(); }
  };

  // The texts for the two mistakes the table itself finds. `unknown` is told whether the flag
  // was the last word, for a program that reads a word after every flag before it knows the flag.
  struct Errors {
    std::function<std::string(const std::string& flag, bool last)> unknown;
    std::function<std::string(const std::string& flag)> missingValue;
  };

  explicit FlagTable(std::vector<Flag> flags) : flags_(std::move(flags)) {}

  const Flag* Find(std::string_view word) const {
    const auto found = std::find_if(flags_.begin(), flags_.end(), [&](const Flag& flag) {
      return word == flag.name || (!flag.alias.empty() && word == flag.alias);
    });
    return found == flags_.end() ? nullptr : &*found;
  }

  // Reads the words in order into the options and stops at the first mistake: its text, or
  // empty when every word was good.
  std::string Parse(const std::vector<std::string>& words, Options& options, const Errors& errors) const {
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      const Flag* flag = Find(word);
      if (!flag)
        return errors.unknown(word, i + 1 == words.size());
      std::string value;
      if (flag->TakesValue()) {
        if (i + 1 >= words.size())
          return errors.missingValue(word);
        value = words[++i];
      }
      std::string error = flag->read(options, Argument(word, value, words, i));
      if (!error.empty())
        return error;
    }
    return {};
  }

  // One flag a line: two spaces, the name and placeholder, then the help from `helpColumn` on
  // (at least two spaces after the name); the help's further lines start at that column too.
  std::string Help(std::size_t helpColumn) const {
    std::string text;
    for (const Flag& flag : flags_) {
      std::string head = "  " + flag.name;
      if (flag.TakesValue())
        head += " " + flag.placeholder;
      text += head;
      if (!flag.help.empty())
        text += std::string(std::max<std::size_t>(2, helpColumn - std::min(helpColumn, head.size())), ' ');
      std::size_t start = 0;
      for (std::size_t end; (end = flag.help.find('\n', start)) != std::string::npos; start = end + 1)
        text += flag.help.substr(start, end - start) + "\n" + std::string(helpColumn, ' ');
      text += flag.help.substr(start) + "\n";
    }
    return text;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Flag& flag : flags_)
      names.push_back(flag.name);
    return names;
  }

 private:
  std::vector<Flag> flags_;
};

}  // namespace engine
