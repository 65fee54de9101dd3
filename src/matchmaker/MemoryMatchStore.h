#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

#include "matchmaker/Clock.h"
#include "matchmaker/MatchStore.h"

namespace matchmaker {

// The match list of a single instance, in this process's memory. Expired matches are dropped on
// the next call that looks at them.
class MemoryMatchStore final : public MatchStore {
 public:
  MemoryMatchStore(const Clock& clock, double ttlSeconds);

  Result Create(MatchRecord& record, const std::string& hostDigest) override;
  Result List(int page, int pageSize, const std::string& nameFilter,
              std::vector<MatchRecord>& matches) override;
  Result Join(const std::string& id, const std::string& guestDigest, MatchRecord& record) override;
  Result Leave(const std::string& id, const std::string& digest) override;
  Result KeepAlive(const std::string& id, const std::string& digest) override;
  Result Touch(const std::string& id) override;
  Result Restore(const std::string& id, const std::string& instance, const std::string& hostDigest,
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
  };

  void ExpireLocked();
  void RemoveLocked(std::map<std::uint64_t, Entry>::iterator it);
  std::map<std::uint64_t, Entry>::iterator FindLocked(const std::string& id);

  const Clock& clock_;
  const double ttl_;
  std::mutex mutex_;
  std::uint64_t nextId_ = 1;
  // Ordered by id, which is creation order: the list is oldest first.
  std::map<std::uint64_t, Entry> matches_;
  std::unordered_map<std::string, std::uint64_t> seats_;
};

}  // namespace matchmaker
