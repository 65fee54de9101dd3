/*
 * Keeps matches in one map with four indexes beside it: open matches, expiry times, open counts
 * per address, and seats by digest. Public calls take mutex_, and all but Restore first drop what
 * has expired; the helpers ending in Locked expect the mutex to be held already. A match enters
 * through Create or Restore, leaves the open list on Join, and goes entirely through RemoveLocked.
 * The indexes must change together, because lookups from one into the map assume that the entry is
 * there.
 */
#include "matchmaker/MemoryMatchStore.h"

#include <charconv>

#include "matchmaker/NameFilter.h"

namespace matchmaker {

namespace {

// Accepts only a string that is a number to its end: "12x", an empty string and a value too big
// for 64 bits all fail. Leading zeros are read, so "007" names match 7.
bool ReadId(const std::string& id, std::uint64_t& number) {
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
  return error == std::errc() && end == id.data() + id.size();
}

}  // namespace

MemoryMatchStore::MemoryMatchStore(const Clock& clock, double ttlSeconds, Caps caps)
    : clock_(clock), ttl_(ttlSeconds), caps_(caps) {}

// A match is gone at the very moment its time is reached: made at 100 with a life of 30, it is
// dropped by a call at 130. Each index entry must have its match in the map, as the result of the
// find is used unchecked.
void MemoryMatchStore::ExpireLocked() {
  const double now = clock_.Now();
  // Bounded by the matches there are; each is removed once.
  while (!expiries_.empty() && expiries_.begin()->first <= now)
    RemoveLocked(matches_.find(expiries_.begin()->second));
}

// The map entry goes last, since the other erasures read their keys from it. The iterator is
// invalid afterwards.
void MemoryMatchStore::RemoveLocked(Matches::iterator it) {
  CloseLocked(it);
  expiries_.erase({it->second.expires, it->first});
  seats_.erase(it->second.hostDigest);
  if (!it->second.guestDigest.empty())
    seats_.erase(it->second.guestDigest);
  matches_.erase(it);
}

void MemoryMatchStore::CloseLocked(Matches::iterator it) {
  open_.erase(it->first);
  Entry& entry = it->second;
  // Keeps the address's count from falling twice when a match is joined and later removed. A
  // restored match was never counted and stops here too.
  if (!entry.countedOpen)
    return;
  entry.countedOpen = false;
  // An address is dropped at zero, so the table holds only addresses with a counted open match.
  const auto count = openByAddress_.find(entry.address);
  if (count != openByAddress_.end() && --count->second == 0)
    openByAddress_.erase(count);
}

void MemoryMatchStore::SetExpiryLocked(Matches::iterator it, double expires) {
  // The old pair must go before `expires` is overwritten, because it is found by that value. Left
  // behind, it would end the match at its old time. A new entry still has 0 there, and the erase
  // finds nothing.
  expiries_.erase({it->second.expires, it->first});
  it->second.expires = expires;
  expiries_.insert({expires, it->first});
}

// A malformed id gives the same end iterator as an unknown one, so callers answer NotFound for
// both.
MemoryMatchStore::Matches::iterator MemoryMatchStore::FindLocked(const std::string& id) {
  std::uint64_t number = 0;
  return ReadId(id, number) ? matches_.find(number) : matches_.end();
}

// Fills in the caller's `record` with the new id and a player count of 1. Both caps are tested
// before an id is taken, so a refused call changes neither.
MatchStore::Result MemoryMatchStore::Create(MatchRecord& record, const std::string& hostDigest,
                                            const std::string& address) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  // Only matches still waiting count: with a cap of 16 the 17th is refused until one of them is
  // joined, left or expired.
  const auto fromAddress = openByAddress_.find(address);
  if (fromAddress != openByAddress_.end() && fromAddress->second >= caps_.openPerAddress)
    return Result::AddressFull;
  if (open_.size() >= caps_.open)
    return Result::ListFull;
  const std::uint64_t number = nextId_++;
  record.id = std::to_string(number);
  record.players = 1;
  const auto it = matches_.emplace(number, Entry{}).first;
  Entry& entry = it->second;
  entry.record = record;
  entry.hostDigest = hostDigest;
  entry.address = address;
  entry.countedOpen = true;
  ++openByAddress_[address];
  open_.insert(number);
  SetExpiryLocked(it, clock_.Now() + ttl_);
  seats_[hostDigest] = number;
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::List(int page, int pageSize, const std::string& nameFilter,
                                          std::vector<MatchRecord>& matches) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  matches.clear();
  // Pages count from 0: page 2 with 20 a page skips 40. The casts come first so that the product
  // is not computed as an int.
  const std::size_t skip = static_cast<std::size_t>(page) * static_cast<std::size_t>(pageSize);
  if (nameFilter.empty()) {
    // A step per match skipped, and no more of them than the cap on open matches.
    if (skip >= open_.size())
      return Result::Ok;
    for (auto it = std::next(open_.begin(), static_cast<long>(skip));
         it != open_.end() && static_cast<int>(matches.size()) < pageSize; ++it)
      matches.push_back(matches_.at(*it).record);
    return Result::Ok;
  }
  // With a filter, `skipped` counts matching names only, while `scanned` counts every open match
  // looked at. Page 1 of 10 passes over the first 10 hits and returns the next 10. A hit beyond
  // the first `filterScan` open matches is not found.
  std::size_t skipped = 0;
  std::size_t scanned = 0;
  for (auto it = open_.begin(); it != open_.end() && scanned < caps_.filterScan; ++it, ++scanned) {
    const MatchRecord& record = matches_.at(*it).record;
    if (!NameMatches(record.name, nameFilter))
      continue;
    if (skipped < skip) {
      ++skipped;
      continue;
    }
    matches.push_back(record);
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
  // Takes the match off the list and gives its creator's address room for another. The expiry
  // stays as it was: joining does not lengthen a match's life.
  CloseLocked(it);
  it->second.guestDigest = guestDigest;
  it->second.record.players = 2;
  seats_[guestDigest] = it->first;
  record = it->second.record;
  return Result::Ok;
}

// Either seat's digest ends the match for both; a leaving guest does not put it back on the open
// list.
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
  // The guest's digest is refused as well: through this call only the host prolongs a match.
  if (digest != it->second.hostDigest)
    return Result::Forbidden;
  SetExpiryLocked(it, clock_.Now() + ttl_);
  return Result::Ok;
}

// Lengthens the life as KeepAlive does but asks for no digest, so the caller must itself know that
// the match is in use.
MatchStore::Result MemoryMatchStore::Touch(const std::string& id) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto it = FindLocked(id);
  if (it == matches_.end())
    return Result::NotFound;
  SetExpiryLocked(it, clock_.Now() + ttl_);
  return Result::Ok;
}

MatchStore::Result MemoryMatchStore::Check(const std::string& id) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  return FindLocked(id) == matches_.end() ? Result::NotFound : Result::Ok;
}

MatchStore::Result MemoryMatchStore::Restore(const MatchRecord& record, const std::string& hostDigest,
                                             const std::string& guestDigest) {
  std::uint64_t number = 0;
  // Ids start at 1, so 0 is refused like an unreadable id.
  if (!ReadId(record.id, number) || number == 0)
    return Result::NotFound;
  std::lock_guard lock(mutex_);
  // A match already here is left untouched, so restoring it again changes nothing.
  if (matches_.count(number))
    return Result::Ok;
  const auto it = matches_.emplace(number, Entry{}).first;
  Entry& entry = it->second;
  entry.record = record;
  // The count comes from whether there is a guest digest, not from the record passed in.
  entry.record.players = guestDigest.empty() ? 1 : 2;
  entry.hostDigest = hostDigest;
  entry.guestDigest = guestDigest;
  // Listed as open again, but countedOpen stays false because no address is known to charge it to.
  // It still counts towards the cap on the whole list.
  if (guestDigest.empty())
    open_.insert(number);
  SetExpiryLocked(it, clock_.Now() + ttl_);
  seats_[hostDigest] = number;
  if (!guestDigest.empty())
    seats_[guestDigest] = number;
  // Keeps new ids above restored ones: with 5 next, restoring 9 makes it 10, while restoring 3
  // leaves 5. Otherwise Create could reach an id in use and overwrite that match's entry.
  nextId_ = std::max(nextId_, number + 1);
  return Result::Ok;
}

std::optional<SeatRecord> MemoryMatchStore::FindSeat(const std::string& digest) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  const auto seat = seats_.find(digest);
  if (seat == seats_.end())
    return std::nullopt;
  // The lookup cannot miss, because RemoveLocked erases a match's seats along with it. Seat 0 is
  // the host, seat 1 the guest.
  const Entry& entry = matches_.at(seat->second);
  const MatchRecord& record = entry.record;
  return SeatRecord{record.id,        digest == entry.hostDigest ? 0 : 1,
                    record.instance,  record.name,
                    record.relayHost, record.relayPort};
}

bool MemoryMatchStore::Exists(const std::string& id) {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  return FindLocked(id) != matches_.end();
}

// Counts joined matches as well as open ones, once expired ones are dropped.
std::size_t MemoryMatchStore::Count() {
  std::lock_guard lock(mutex_);
  ExpireLocked();
  return matches_.size();
}

}  // namespace matchmaker
