#include "matchmaker/MemoryMatchStore.h"

#include <charconv>

#include "matchmaker/NameFilter.h"

namespace matchmaker {

MemoryMatchStore::MemoryMatchStore(const Clock& clock, double ttlSeconds) : clock_(clock), ttl_(ttlSeconds) {}

void MemoryMatchStore::ExpireLocked() {
  const double now = clock_.Now();
  for (auto it = matches_.begin(); it != matches_.end();) {
    auto next = std::next(it);
    if (it->second.expires <= now)
      RemoveLocked(it);
    it = next;
  }
}

void MemoryMatchStore::RemoveLocked(std::map<std::uint64_t, Entry>::iterator it) {
  seats_.erase(it->second.hostDigest);
  if (!it->second.guestDigest.empty())
    seats_.erase(it->second.guestDigest);
  matches_.erase(it);
}

std::map<std::uint64_t, MemoryMatchStore::Entry>::iterator MemoryMatchStore::FindLocked(
    const std::string& id) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
  if (error != std::errc() || end != id.data() + id.size())
    return matches_.end();
  return matches_.find(number);
}

MatchStore::Result MemoryMatchStore::Create(MatchRecord& record, const std::string& hostDigest) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const std::uint64_t number = nextId_++;
  record.id = std::to_string(number);
  record.players = 1;
  Entry& entry = matches_[number];
  entry.record = record;
  entry.hostDigest = hostDigest;
  entry.expires = clock_.Now() + ttl_;
  seats_[hostDigest] = number;
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::List(int page, int pageSize, const std::string& nameFilter,
                                          std::vector<MatchRecord>& matches) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  matches.clear();
  long skip = static_cast<long>(page) * pageSize;
  for (const auto& [number, entry] : matches_) {
    if (!entry.guestDigest.empty() || !NameMatches(entry.record.name, nameFilter))
      continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    matches.push_back(entry.record);
    if (static_cast<int>(matches.size()) >= pageSize)
      break;
  }
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::Join(const std::string& id, const std::string& guestDigest,
                                          MatchRecord& record) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto it = FindLocked(id);
  if (it == matches_.end())
    return Result::NotFound;
  if (!it->second.guestDigest.empty())
    return Result::Full;
  it->second.guestDigest = guestDigest;
  it->second.record.players = 2;
  seats_[guestDigest] = it->first;
  record = it->second.record;
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::Leave(const std::string& id, const std::string& digest) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto it = FindLocked(id);
  if (it == matches_.end())
    return Result::NotFound;
  if (digest != it->second.hostDigest && digest != it->second.guestDigest)
    return Result::Forbidden;
  RemoveLocked(it);
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::KeepAlive(const std::string& id, const std::string& digest) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto it = FindLocked(id);
  if (it == matches_.end())
    return Result::NotFound;
  if (digest != it->second.hostDigest)
    return Result::Forbidden;
  it->second.expires = clock_.Now() + ttl_;
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::Touch(const std::string& id) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto it = FindLocked(id);
  if (it == matches_.end())
    return Result::NotFound;
  it->second.expires = clock_.Now() + ttl_;
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::Restore(const std::string& id, const std::string& instance,
                                             const std::string& hostDigest, const std::string& guestDigest) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
  if (error != std::errc() || end != id.data() + id.size() || number == 0)
    return Result::NotFound;
  std::lock_guard lock(mutex_);
  Entry& entry = matches_[number];
  entry.record.id = id;
  entry.record.players = 2;
  entry.record.instance = instance;
  entry.hostDigest = hostDigest;
  entry.guestDigest = guestDigest;
  entry.expires = clock_.Now() + ttl_;
  seats_[hostDigest] = number;
  seats_[guestDigest] = number;
  nextId_ = std::max(nextId_, number + 1);
  return Result::Ok;
}

std::optional<SeatRecord> MemoryMatchStore::FindSeat(const std::string& digest) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto seat = seats_.find(digest);
  if (seat == seats_.end())
    return std::nullopt;
  const Entry& entry = matches_.at(seat->second);
  return SeatRecord{entry.record.id, digest == entry.hostDigest ? 0 : 1, entry.record.instance};
}

bool MemoryMatchStore::Exists(const std::string& id) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  return FindLocked(id) != matches_.end();
}

std::size_t MemoryMatchStore::Count() {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  return matches_.size();
}

}  // namespace matchmaker
