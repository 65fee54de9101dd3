#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace engine {

// Keeps the reports of refused datagrams to a trickle, whatever a sender throws at us: per
// sender and interval, the first kReportedInFull refusals are reported in full (the caller logs
// them and says why), and the rest are only counted; when the sender's interval is over, one
// line says how many more there were, and over how many seconds (from the interval's first
// refusal to its last, in whole seconds rounded up). A flood of 3 000 junk datagrams a second from one sender
// thus writes a handful of lines each interval instead of 3 000 a second.
//
// Senders are the addresses datagrams claim to come from, which anyone can forge: at most
// kMaxSenders are told apart, and the rest share one account under kOtherSenders.
class RefusalSummary {
 public:
  static constexpr double kIntervalSeconds = 10.0;
  // A few in full, so that one bad device's reasons all show before they are only counted.
  static constexpr std::uint32_t kReportedInFull = 5;
  static constexpr std::size_t kMaxSenders = 32;
  static constexpr const char* kOtherSenders = "other senders";

  // `prefix` starts each summary line ("NetworkDiscovery: ").
  explicit RefusalSummary(std::string prefix);

  // A refusal from `sender` at `nowSeconds` (the caller's clock, real seconds): true when it is
  // to be reported in full, false when it is only counted.
  bool Note(const std::string& sender, double nowSeconds);
  // Logs the summary of every sender whose interval is over and forgets it. Call it regularly
  // (every update); Note also does so for its own sender.
  void Flush(double nowSeconds);

  // Refusals counted and not yet summarised, all senders together.
  std::uint64_t Pending() const;

 private:
  struct Account {
    double since = 0.0;  // the first refusal of the interval
    double last = 0.0;   // the latest
    std::uint32_t seen = 0;
  };
  void Summarise(const std::string& sender, const Account& account) const;

  std::string prefix_;
  std::map<std::string, Account> accounts_;
};

}  // namespace engine
