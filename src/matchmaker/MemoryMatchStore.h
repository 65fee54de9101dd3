#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "matchmaker/Clock.h"
#include "matchmaker/MatchStore.h"

namespace matchmaker {

// The match list of a single instance, in this process's memory. Expired matches are dropped by
// the next call, taken from the front of an index ordered by expiry, so that no call walks every
// match.
class MemoryMatchStore final : public MatchStore {
 public:
  MemoryMatchStore(const Clock& clock, double ttlSeconds, Caps caps = {});

  Result Create(MatchRecord& record, const std::string& hostDigest, const std::string& address) override;
  Result List(int page, int pageSize, const std::string& nameFilter,
              std::vector<MatchRecord>& matches) override;
  Result Join(const std::string& id, const std::string& guestDigest, MatchRecord& record) override;
  Result Leave(const std::string& id, const std::string& digest) override;
  Result KeepAlive(const std::string& id, const std::string& digest) override;
  Result Touch(const std::string& id) override;
  Result Check(const std::string& id) override;
  Result Restore(const MatchRecord& record, const std::string& hostDigest,
                 const std::string& guestDigest) override;
  std::optional<SeatRecord> FindSeat(const std::string& digest) override;
  bool Exists(const std::string& id) override;

  std::size_t Count();

 private:
  struct Entry {
    MatchRecord record;
    std::string hostDigest;
    std::string guestDigest;
    double expires = 0;
    std::string address;       // the creator's, while the match is open
    bool countedOpen = false;  // counts in openByAddress_ (a restored match has no address)
  };
  using Matches = std::map<std::uint64_t, Entry>;

  void ExpireLocked();
  void RemoveLocked(Matches::iterator it);
  // Takes the match off the open list (joined, left or expired); once only.
  void CloseLocked(Matches::iterator it);
  void SetExpiryLocked(Matches::iterator it, double expires);
  Matches::iterator FindLocked(const std::string& id);

  const Clock& clock_;
  const double ttl_;
  const Caps caps_;
  std::mutex mutex_;
  std::uint64_t nextId_ = 1;
  // Ordered by id, which is creation order: the list is oldest first.
  Matches matches_;
  std::set<std::uint64_t> open_;
  std::set<std::pair<double, std::uint64_t>> expiries_;
  std::unordered_map<std::string, std::size_t> openByAddress_;
  std::unordered_map<std::string, std::uint64_t> seats_;
};

}  // namespace matchmaker
