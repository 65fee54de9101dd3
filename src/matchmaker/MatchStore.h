#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "matchmaker/MatchRecord.h"

namespace matchmaker {

// Where the match list and the seats live: MemoryMatchStore for one process, RedisMatchStore for
// several instances behind one address. Seats are known by the digest of their token only.
// Every call may come from any thread. A match lives `ttl` seconds past its last Touch.
//
// Open matches (those waiting for a guest) are capped per creator's address and in all, so that
// a flood of creates cannot grow the list without bound; listing reads a page by its place in
// creation order instead of walking the list, and a name filter looks at no more than
// `filterScan` open matches (the oldest) for one request.
class MatchStore {
 public:
  // Forgotten: the store has lost everything it held (a server restarted empty), not just this
  // match; a relay then registers its live matches again (Restore). AddressFull and ListFull:
  // a create over the cap of open matches from one address, or in all.
  enum class Result { Ok, NotFound, Full, Forbidden, Unavailable, Forgotten, AddressFull, ListFull };

  struct Caps {
    // Players behind one carrier's NAT share an address, so the first cap is not tiny; a game
    // holds one open match at a time.
    std::size_t openPerAddress = 16;
    std::size_t open = 5000;
    // How many open matches, oldest first, one filtered list looks at (about 1 ms of Redis's
    // time); a match further down is found with a filter once older ones have gone.
    std::size_t filterScan = 2000;
  };

  virtual ~MatchStore() = default;

  // Creates a match with one seat (the host's, for `hostDigest`) for a client at `address`;
  // fills `record.id`.
  virtual Result Create(MatchRecord& record, const std::string& hostDigest, const std::string& address) = 0;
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
  // The relay's look at a match still waiting for its guest, whose life is left to its host's
  // keep-alives: Ok, NotFound, or Forgotten as Touch says it, without lengthening that life.
  virtual Result Check(const std::string& id) = 0;
  // Puts back a match the store has forgotten, under its old id (`record.id`) and with its
  // seats, so that later calls about it (a leave, a keep-alive, the relay's touches) find it. A
  // paired match is not listed; one still waiting (`guestDigest` empty) is listed again.
  virtual Result Restore(const MatchRecord& record, const std::string& hostDigest,
                         const std::string& guestDigest) = 0;
  virtual std::optional<SeatRecord> FindSeat(const std::string& digest) = 0;
  virtual bool Exists(const std::string& id) = 0;
};

}  // namespace matchmaker
