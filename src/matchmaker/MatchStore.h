#pragma once

#include <optional>
#include <string>
#include <vector>

#include "matchmaker/MatchRecord.h"

namespace matchmaker {

// Where the match list and the seats live: MemoryMatchStore for one process, RedisMatchStore for
// several instances behind one address. Seats are known by the digest of their token only.
// Every call may come from any thread. A match lives `ttl` seconds past its last Touch.
class MatchStore {
 public:
  // Forgotten: the store has lost everything it held (a server restarted empty), not just this
  // match; a relay then registers its live matches again (Restore).
  enum class Result { Ok, NotFound, Full, Forbidden, Unavailable, Forgotten };

  virtual ~MatchStore() = default;

  // Creates a match with one seat (the host's, for `hostDigest`); fills `record.id`.
  virtual Result Create(MatchRecord& record, const std::string& hostDigest) = 0;
  // Open matches (a free seat), oldest first, whose name holds `nameFilter` (ASCII case
  // ignored), `pageSize` of them from `page * pageSize` on.
  virtual Result List(int page, int pageSize, const std::string& nameFilter,
                      std::vector<MatchRecord>& matches) = 0;
  // Takes the guest's seat of an open match for `guestDigest`; fills `record`.
  virtual Result Join(const std::string& id, const std::string& guestDigest, MatchRecord& record) = 0;
  // Ends the match; `digest` must be one of its seats.
  virtual Result Leave(const std::string& id, const std::string& digest) = 0;
  // The host's keep-alive; `digest` must be the host's seat.
  virtual Result KeepAlive(const std::string& id, const std::string& digest) = 0;
  // The relay's: a match with a connected seat stays.
  virtual Result Touch(const std::string& id) = 0;
  // Puts back a paired match the store has forgotten, under its old id and with both seats, so
  // that later calls about it (a leave, the relay's touches) find it; it is not listed.
  virtual Result Restore(const std::string& id, const std::string& instance, const std::string& hostDigest,
                         const std::string& guestDigest) = 0;
  virtual std::optional<SeatRecord> FindSeat(const std::string& digest) = 0;
  virtual bool Exists(const std::string& id) = 0;
};

}  // namespace matchmaker
