#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "matchmaker/MatchStore.h"

struct redisContext;

namespace matchmaker {

// The match list in Redis, shared by every instance that names the same server. Each change is
// one Lua script, so two instances never take the same seat; matches expire through Redis's own
// key expiry. Keys: PREFIX "match:<id>" (a hash), "seat:<digest>" ("<id> <seat>"), "open" (a
// sorted set of the matches with a free seat, by id), "nextid", "epoch".
//
// A few connections, each behind its own mutex, so that one slow call does not queue every
// other. Each command has kCommandTimeoutMs; a failed one closes its connection and marks the
// server down for kDownSeconds, during which every call fails at once (Unavailable: a 503, or
// "keep the match" for the relay) instead of waiting; the first call after that dials again.
class RedisMatchStore final : public MatchStore {
 public:
  struct Address {
    std::string host = "127.0.0.1";
    int port = 6379;
    int database = 0;
  };
  // "redis://HOST[:PORT][/DB]"; false for anything else.
  static bool ParseUrl(const std::string& url, Address& address);

  RedisMatchStore(Address address, int ttlSeconds, std::string prefix = "bocce:");
  ~RedisMatchStore() override;

  // Dials now; false (with `error`) when the server does not answer.
  bool Connect(std::string& error);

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

 private:
  static constexpr std::size_t kConnections = 4;
  static constexpr int kCommandTimeoutMs = 500;
  static constexpr double kDownSeconds = 1.0;

  struct Reply;
  struct Connection {
    std::mutex mutex;
    redisContext* context = nullptr;
    std::uint64_t generation = 0;  // the server's life it was dialled in (see generation_)
  };
  // Runs a script with its arguments; null when the server could not be reached.
  std::unique_ptr<Reply> Eval(const char* script, const std::vector<std::string>& args);
  bool ConnectLocked(Connection& connection, std::string& error);
  // A free connection, locked; when all are busy, one of them once it is free.
  std::unique_lock<std::mutex> TakeConnection(Connection*& connection);
  bool KnownDown() const;
  std::string Epoch();
  void MarkDown(const std::string& why);

  const Address address_;
  const int ttl_;
  const std::string prefix_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::atomic<std::size_t> nextConnection_{0};
  std::atomic<double> downUntil_{0};  // steady seconds
  std::atomic<bool> down_{false};
  // Goes up at every failure: a connection dialled before then is to a server that has failed
  // (restarted, or hung), so it is dropped rather than found broken one call at a time.
  std::atomic<std::uint64_t> generation_{0};
  // A random name the server keeps for as long as it keeps its data ("epoch"); one that is gone
  // or new tells that the server lost what it held.
  std::mutex epochMutex_;
  std::string epoch_;
};

}  // namespace matchmaker
