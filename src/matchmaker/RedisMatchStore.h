#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "matchmaker/MatchStore.h"

struct redisContext;

namespace matchmaker {

// The match list in Redis, shared by every instance that names the same server. Each change is
// one Lua script, so two instances never take the same seat; matches expire through Redis's own
// key expiry. Keys: PREFIX "match:<id>" (a hash), "seat:<digest>" ("<id> <seat>"), "nextid",
// "epoch", and the indexes of the open matches (those with a free seat): "open" (a sorted set by
// id), "expiry" (a sorted set by expiry time, from which expired ones are swept at most 100 a
// call), "names" (a hash of lower-case names) and "addr:<address>" (a sorted set by expiry of
// one creator's open matches). The caps are counted across every instance that shares the list.
//
// Pages of the list are kept kPageSeconds and given again to the same question, so that a flood
// of lists costs Redis a few calls a second: this instance's own creates, joins and leaves forget
// them at once, another instance's show within kPageSeconds.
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

  RedisMatchStore(Address address, int ttlSeconds, Caps caps = {}, std::string prefix = "bocce:");
  ~RedisMatchStore() override;

  // A Lua script of the store's and its SHA-1, by which the server knows it once it has run it.
  struct Script {
    explicit Script(const char* body);
    std::string text;
    std::string sha;
  };

  // Dials now; false (with `error`) when the server does not answer.
  bool Connect(std::string& error);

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

 private:
  static constexpr std::size_t kConnections = 4;
  static constexpr int kCommandTimeoutMs = 500;
  static constexpr double kDownSeconds = 1.0;
  static constexpr double kPageSeconds = 0.25;
  static constexpr std::size_t kPagesKept = 256;

  struct Reply;
  struct Connection {
    std::mutex mutex;
    redisContext* context = nullptr;
    std::uint64_t generation = 0;  // the server's life it was dialled in (see generation_)
  };
  // Runs a script with its arguments; null when the server could not be reached.
  std::unique_ptr<Reply> Eval(const Script& script, const std::vector<std::string>& args);
  struct Page {
    double until = 0;  // steady seconds
    std::vector<MatchRecord> matches;
  };
  bool CachedPage(const std::string& key, std::vector<MatchRecord>& matches);
  void KeepPage(const std::string& key, const std::vector<MatchRecord>& matches);
  void ForgetPages();
  // The relay's touch (`lengthen`) or look: Forgotten once per loss of the server's data.
  Result RelayLook(const std::string& id, bool lengthen);
  bool ConnectLocked(Connection& connection, std::string& error);
  // A free connection, locked; when all are busy, one of them once it is free.
  std::unique_lock<std::mutex> TakeConnection(Connection*& connection);
  bool KnownDown() const;
  std::string Epoch();
  void MarkDown(const std::string& why);

  const Address address_;
  const int ttl_;
  const Caps caps_;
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
  std::mutex pagesMutex_;
  std::unordered_map<std::string, Page> pages_;  // by "page pageSize filter"
};

}  // namespace matchmaker
