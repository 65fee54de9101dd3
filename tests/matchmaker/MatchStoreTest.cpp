// The match list's rules, the same for both stores: in memory, and in a real redis-server the
// test starts on a free loopback port.
#include <gtest/gtest.h>

#include <memory>

#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/RedisMatchStore.h"
#include "matchmaker/RedisServerProcess.h"

namespace matchmaker {
namespace {

enum class Kind { Memory, Redis };

class MatchStoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Memory) {
      store_ = std::make_unique<MemoryMatchStore>(clock_, 30);
      return;
    }
    redis_ = std::make_unique<testing::RedisServerProcess>();
    ASSERT_TRUE(redis_->Running()) << "redis-server did not start (scripts/install-deps.sh installs it)";
    RedisMatchStore::Address address;
    ASSERT_TRUE(RedisMatchStore::ParseUrl(redis_->Url(), address));
    auto redis = std::make_unique<RedisMatchStore>(address, 30);
    std::string error;
    ASSERT_TRUE(redis->Connect(error)) << error;
    store_ = std::move(redis);
  }

  std::string Create(const std::string& name, const std::string& digest) {
    MatchRecord record;
    record.name = name;
    record.instance = "a";
    record.relayHost = "127.0.0.1";
    record.relayPort = 4000;
    EXPECT_EQ(store_->Create(record, digest, "10.0.0.1"), MatchStore::Result::Ok);
    return record.id;
  }

  std::vector<std::string> Names(int page, int pageSize, const std::string& filter) {
    std::vector<MatchRecord> list;
    EXPECT_EQ(store_->List(page, pageSize, filter, list), MatchStore::Result::Ok);
    std::vector<std::string> names;
    for (const MatchRecord& r : list)
      names.push_back(r.name);
    return names;
  }

  ManualClock clock_;
  std::unique_ptr<testing::RedisServerProcess> redis_;
  std::unique_ptr<MatchStore> store_;
};

TEST_P(MatchStoreTest, ListsOpenMatchesOldestFirstByPageAndNameFilter) {
  Create("Ann", "h1");
  Create("Bob", "h2");
  Create("annette", "h3");
  EXPECT_EQ(Names(0, 10, ""), (std::vector<std::string>{"Ann", "Bob", "annette"}));
  EXPECT_EQ(Names(0, 1, ""), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(Names(1, 2, ""), (std::vector<std::string>{"annette"}));
  EXPECT_EQ(Names(0, 10, "ANN"), (std::vector<std::string>{"Ann", "annette"}));
  EXPECT_TRUE(Names(5, 10, "").empty());
}

TEST_P(MatchStoreTest, JoinTakesTheOneGuestSeatAndTakesTheMatchOffTheList) {
  const std::string id = Create("Ann", "host");
  MatchRecord joined;
  ASSERT_EQ(store_->Join(id, "guest", joined), MatchStore::Result::Ok);
  EXPECT_EQ(joined.name, "Ann");
  EXPECT_EQ(joined.relayPort, 4000);
  EXPECT_EQ(joined.instance, "a");
  EXPECT_TRUE(Names(0, 10, "").empty());
  MatchRecord again;
  EXPECT_EQ(store_->Join(id, "third", again), MatchStore::Result::Full);
  EXPECT_EQ(store_->Join("999", "third", again), MatchStore::Result::NotFound);

  const auto host = store_->FindSeat("host");
  const auto guest = store_->FindSeat("guest");
  ASSERT_TRUE(host && guest);
  EXPECT_EQ(host->matchId, id);
  EXPECT_EQ(host->seat, 0);
  EXPECT_EQ(guest->seat, 1);
  EXPECT_EQ(guest->instance, "a");
  EXPECT_FALSE(store_->FindSeat("third"));
}

TEST_P(MatchStoreTest, OnlyTheHostKeepsAliveAndOnlyASeatLeaves) {
  const std::string id = Create("Ann", "host");
  MatchRecord joined;
  ASSERT_EQ(store_->Join(id, "guest", joined), MatchStore::Result::Ok);
  EXPECT_EQ(store_->KeepAlive(id, "guest"), MatchStore::Result::Forbidden);
  EXPECT_EQ(store_->KeepAlive(id, "host"), MatchStore::Result::Ok);
  EXPECT_EQ(store_->Leave(id, "stranger"), MatchStore::Result::Forbidden);
  EXPECT_TRUE(store_->Exists(id));
  EXPECT_EQ(store_->Leave(id, "guest"), MatchStore::Result::Ok);
  EXPECT_FALSE(store_->Exists(id));
  EXPECT_FALSE(store_->FindSeat("host"));
  EXPECT_EQ(store_->Touch(id), MatchStore::Result::NotFound);
  EXPECT_EQ(store_->Leave(id, "host"), MatchStore::Result::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Stores, MatchStoreTest, ::testing::Values(Kind::Memory, Kind::Redis),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Redis"; });

// Redis expires by its own clock; the memory store's expiry is checked here by moving the clock.
TEST(MemoryMatchStoreTest, AMatchWithoutKeepAlivesExpiresAndTouchesKeepItAlive) {
  ManualClock clock;
  MemoryMatchStore store(clock, 30);
  MatchRecord a;
  a.name = "quiet";
  MatchRecord b;
  b.name = "kept";
  ASSERT_EQ(store.Create(a, "ha", "10.0.0.1"), MatchStore::Result::Ok);
  ASSERT_EQ(store.Create(b, "hb", "10.0.0.1"), MatchStore::Result::Ok);
  clock.Advance(20);
  EXPECT_EQ(store.KeepAlive(b.id, "hb"), MatchStore::Result::Ok);
  clock.Advance(15);
  EXPECT_FALSE(store.Exists(a.id));
  EXPECT_FALSE(store.FindSeat("ha"));
  EXPECT_TRUE(store.Exists(b.id));
  clock.Advance(31);
  EXPECT_EQ(store.Count(), 0u);
}

TEST(RedisMatchStoreTest, ReadsOnlyRedisUrls) {
  struct Case {
    const char* url;
    bool ok;
    int port;
    int database;
  };
  const Case cases[] = {
      {"redis://127.0.0.1", true, 6379, 0},   {"redis://localhost:7000/2", true, 7000, 2},
      {"redis://h:0", false, 0, 0},           {"redis://h:70000", false, 0, 0},
      {"http://127.0.0.1:6379", false, 0, 0}, {"redis://a b", false, 0, 0},
      {"redis://h:1/x", false, 0, 0},         {"redis://", false, 0, 0},
  };
  for (const Case& c : cases) {
    RedisMatchStore::Address address;
    EXPECT_EQ(RedisMatchStore::ParseUrl(c.url, address), c.ok) << c.url;
    if (c.ok) {
      EXPECT_EQ(address.port, c.port) << c.url;
      EXPECT_EQ(address.database, c.database) << c.url;
    }
  }
}

}  // namespace
}  // namespace matchmaker
