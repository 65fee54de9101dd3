#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "matchmaker/MatchStore.h"

struct redisContext;

namespace matchmaker {

// The match list in Redis, shared by every instance that names the same server. Each change is
// one Lua script, so two instances never take the same seat; matches expire through Redis's own
// key expiry. Keys: PREFIX "match:<id>" (a hash), "seat:<digest>" ("<id> <seat>"), "open" (a
// sorted set of the matches with a free seat, by id), "nextid".
//
// One connection, behind a mutex; a failed command closes it and the next call dials again.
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
  std::optional<SeatRecord> FindSeat(const std::string& digest) override;
  bool Exists(const std::string& id) override;

 private:
  struct Reply;
  // Runs a script with its arguments; null when the server could not be reached.
  std::unique_ptr<Reply> Eval(const char* script, const std::vector<std::string>& args);
  bool ConnectLocked(std::string& error);

  const Address address_;
  const int ttl_;
  const std::string prefix_;
  std::mutex mutex_;
  redisContext* context_ = nullptr;
};

}  // namespace matchmaker
