// The match list's rules, the same for both stores: in memory, and in a real redis-server the
// test starts on a free loopback port.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "matchmaker/MemoryMatchStore.h"
#include "matchmaker/RedisMatchStore.h"
#include "matchmaker/RedisServerProcess.h"

namespace matchmaker {
namespace {

// The parameter of the shared tests: each of them runs once for each kind of store.
enum class Kind { Memory, Redis };

// Runs the same expectations against either store through the MatchStore interface. SetUp starts a
// Redis server when one is needed and then makes the store; the helpers below create and list
// matches through `store_`, which a test may replace with one that has other caps or another key
// prefix. Tests pass plain words such as "host" where the service would pass a token's digest,
// since the store only compares them.
class MatchStoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    // The server has to run before MakeStore, which reads its address. If it does not start, the
    // fatal assertion ends SetUp and gtest skips the test body.
    if (GetParam() == Kind::Redis) {
      redis_ = std::make_unique<testing::RedisServerProcess>();
      ASSERT_TRUE(redis_->Running()) << "redis-server did not start (scripts/install-deps.sh installs it)";
    }
    store_ = MakeStore({});
  }

  // A store of the kind under test; a Redis one keeps its keys under `prefix`, so that two of
  // them on one server know nothing of each other (as one that restarted empty).
  std::unique_ptr<MatchStore> MakeStore(MatchStore::Caps caps, const std::string& prefix = "bocce:") {
    // The memory store needs no prefix, since each new object starts empty. Both kinds get the
    // same lifetime of 30.
    if (GetParam() == Kind::Memory)
      return std::make_unique<MemoryMatchStore>(clock_, 30, caps);
    RedisMatchStore::Address address;
    EXPECT_TRUE(RedisMatchStore::ParseUrl(redis_->Url(), address));
    auto redis = std::make_unique<RedisMatchStore>(address, 30, caps, prefix);
    std::string error;
    // EXPECT and not ASSERT, because gtest's fatal assertions can be used only in functions that
    // return void.
    EXPECT_TRUE(redis->Connect(error)) << error;
    return redis;
  }

  // Returns the store's answer without judging it, so that tests can expect a refusal. Create
  // writes the new id into the record, and it is passed on through `id` when the caller asks for
  // it.
  MatchStore::Result TryCreate(const std::string& name, const std::string& digest, const std::string& address,
                               std::string* id = nullptr) {
    MatchRecord record;
    record.name = name;
    record.instance = "a";
    record.relayHost = "127.0.0.1";
    record.relayPort = 4000;
    const MatchStore::Result result = store_->Create(record, digest, address);
    if (id)
      *id = record.id;
    return result;
  }

  // For matches that must be accepted: a refusal fails the test. Without an address given, all of
  // them count against the same one.
  std::string Create(const std::string& name, const std::string& digest,
                     const std::string& address = "10.0.0.1") {
    std::string id;
    EXPECT_EQ(TryCreate(name, digest, address, &id), MatchStore::Result::Ok);
    return id;
  }

  // Returns one page of names in the order the store lists them. Pages count from zero, and a page
  // with nothing on it must still answer Ok.
  std::vector<std::string> Names(int page, int pageSize, const std::string& filter) {
    std::vector<MatchRecord> list;
    EXPECT_EQ(store_->List(page, pageSize, filter, list), MatchStore::Result::Ok);
    std::vector<std::string> names;
    for (const MatchRecord& r : list)
      names.push_back(r.name);
    return names;
  }

  // Only the memory store reads this clock, and none of the shared tests moves it.
  ManualClock clock_;
  std::unique_ptr<testing::RedisServerProcess> redis_;
  // Declared after `redis_` so that it is destroyed first, while the server it is connected to
  // still runs.
  std::unique_ptr<MatchStore> store_;
};

TEST_P(MatchStoreTest, ListsOpenMatchesOldestFirstByPageAndNameFilter) {
  Create("Ann", "h1");
  Create("Bob", "h2");
  Create("annette", "h3");
  EXPECT_EQ(Names(0, 10, ""), (std::vector<std::string>{"Ann", "Bob", "annette"}));
  EXPECT_EQ(Names(0, 1, ""), (std::vector<std::string>{"Ann"}));
  // Page 1 of size 2 skips Ann and Bob and holds the one match left.
  EXPECT_EQ(Names(1, 2, ""), (std::vector<std::string>{"annette"}));
  // The filter ignores case but not order: both names stay in the order they were created.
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
  // A match without a free seat answers Full, while an id that was never given out answers
  // NotFound.
  EXPECT_EQ(store_->Join(id, "third", again), MatchStore::Result::Full);
  EXPECT_EQ(store_->Join("999", "third", again), MatchStore::Result::NotFound);

  const auto host = store_->FindSeat("host");
  const auto guest = store_->FindSeat("guest");
  ASSERT_TRUE(host && guest);
  EXPECT_EQ(host->matchId, id);
  // Seat 0 is the host and seat 1 the guest.
  EXPECT_EQ(host->seat, 0);
  EXPECT_EQ(guest->seat, 1);
  EXPECT_EQ(guest->instance, "a");
  // The join that was refused must not leave a seat behind for its digest.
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
  // Either seat leaving ends the match for both, so the host's seat is gone as well.
  EXPECT_EQ(store_->Leave(id, "guest"), MatchStore::Result::Ok);
  EXPECT_FALSE(store_->Exists(id));
  EXPECT_FALSE(store_->FindSeat("host"));
  EXPECT_EQ(store_->Touch(id), MatchStore::Result::NotFound);
  // The host's digest was valid a moment ago, but a match that is gone answers NotFound and not
  // Forbidden.
  EXPECT_EQ(store_->Leave(id, "host"), MatchStore::Result::NotFound);
}

TEST_P(MatchStoreTest, OpenMatchesAreCappedPerAddressAndInAllAndAJoinOrALeaveFreesAPlace) {
  MatchStore::Caps caps;
  caps.openPerAddress = 2;
  caps.open = 3;
  // Replaces the store SetUp made. On Redis it uses the same server and prefix, which are still
  // empty because nothing has been created yet.
  store_ = MakeStore(caps);
  const std::string a1 = Create("a1", "ha1", "10.0.0.1");
  Create("a2", "ha2", "10.0.0.1");
  // The list holds two of three here, so only the cap of two for this address can refuse.
  EXPECT_EQ(TryCreate("a3", "ha3", "10.0.0.1"), MatchStore::Result::AddressFull);
  const std::string b1 = Create("b1", "hb1", "10.0.0.2");
  EXPECT_EQ(TryCreate("c1", "hc1", "10.0.0.3"), MatchStore::Result::ListFull);
  // Both caps are reached now, and the address cap is the one reported.
  EXPECT_EQ(TryCreate("a3", "ha3", "10.0.0.1"), MatchStore::Result::AddressFull);
  EXPECT_FALSE(store_->FindSeat("ha3"));

  // A joined match is no longer open: its creator and the list have a place again.
  MatchRecord joined;
  ASSERT_EQ(store_->Join(a1, "ga1", joined), MatchStore::Result::Ok);
  // The join left a2 and b1 open, one for each address, so this create passes both caps and fills
  // the list again.
  Create("a3", "ha3", "10.0.0.1");
  EXPECT_EQ(TryCreate("c1", "hc1", "10.0.0.3"), MatchStore::Result::ListFull);
  // An open match that leaves gives its place back, which c1 takes next.
  ASSERT_EQ(store_->Leave(b1, "hb1"), MatchStore::Result::Ok);
  Create("c1", "hc1", "10.0.0.3");
  EXPECT_EQ(Names(0, 10, ""), (std::vector<std::string>{"a2", "a3", "c1"}));
  // A paired match leaving frees nothing more: it was not counted.
  ASSERT_EQ(store_->Leave(a1, "ga1"), MatchStore::Result::Ok);
  EXPECT_EQ(TryCreate("c2", "hc2", "10.0.0.4"), MatchStore::Result::ListFull);
}

TEST_P(MatchStoreTest, PagesWithAndWithoutAFilterCoverTheOpenMatchesOldestFirstOnce) {
  std::vector<std::string> ids;
  for (int i = 0; i < 25; ++i) {
    // Every third match is a "Sun" one, nine of 25. Each has an address of its own, so the cap per
    // address cannot get in the way.
    const std::string name = (i % 3 == 0 ? "Sun " : "rain ") + std::to_string(i);
    ids.push_back(Create(name, "h" + std::to_string(i), "10.0.1." + std::to_string(i)));
  }
  // Joined ones leave holes in the list that no page may show.
  MatchRecord joined;
  // The holes are at the very front, alone, and two in a row, and take two names of each sort.
  // That leaves 21 open matches, seven of them "Sun".
  for (const int i : {0, 4, 9, 10})
    ASSERT_EQ(store_->Join(ids[i], "g" + std::to_string(i), joined), MatchStore::Result::Ok);
  std::vector<std::string> all;
  std::vector<std::string> sunny;
  for (int i = 0; i < 25; ++i) {
    if (i == 0 || i == 4 || i == 9 || i == 10)
      continue;
    all.push_back((i % 3 == 0 ? "Sun " : "rain ") + std::to_string(i));
    if (i % 3 == 0)
      sunny.push_back(all.back());
  }
  struct Case {
    std::string filter;
    int pageSize;
    // A reference is enough, as `all` and `sunny` outlive the cases.
    const std::vector<std::string>& expected;
  };
  for (const Case& c : {Case{"", 4, all}, Case{"", 1, all}, Case{"SUN", 2, sunny}, Case{"sun 1", 1, sunny}}) {
    std::vector<std::string> paged;
    // The longest case, 21 names one to a page, needs 21 pages and then an empty one, so 30 leave
    // room and still end the loop if a store never returns an empty page.
    for (int page = 0; page < 30; ++page) {
      const std::vector<std::string> names = Names(page, c.pageSize, c.filter);
      EXPECT_LE(static_cast<int>(names.size()), c.pageSize);
      if (names.empty())
        break;
      paged.insert(paged.end(), names.begin(), names.end());
    }
    std::vector<std::string> expected;
    // "sun 1" keeps only the Sun names whose number starts with 1: 12, 15 and 18. rfind from
    // position 0 tests for that beginning; the other filters take their list as it is.
    for (const std::string& name : c.expected)
      if (c.filter != "sun 1" || name.rfind("Sun 1", 0) == 0)
        expected.push_back(name);
    // Comparing the joined pages with the whole list catches a match that is missing, shown twice
    // or out of order.
    EXPECT_EQ(paged, expected) << "filter '" << c.filter << "', pages of " << c.pageSize;
  }
}

TEST_P(MatchStoreTest, AFilterLooksOnlyAtTheOldestOpenMatchesUpToItsBound) {
  MatchStore::Caps caps;
  // A filtered listing looks at no more than the four oldest open matches.
  caps.filterScan = 4;
  store_ = MakeStore(caps);
  std::vector<std::string> ids;
  for (int i = 0; i < 4; ++i)
    ids.push_back(Create("old " + std::to_string(i), "h" + std::to_string(i), "10.0.2." + std::to_string(i)));
  Create("Zed", "hz", "10.0.2.9");
  // Zed is the fifth oldest and out of the filter's reach, while the unfiltered page below still
  // shows it.
  EXPECT_TRUE(Names(0, 10, "zed").empty());
  EXPECT_EQ(Names(1, 4, ""), (std::vector<std::string>{"Zed"}));
  MatchRecord joined;
  // Joining one of the four older matches takes it off the list, so Zed moves up to fourth place
  // and the filter finds it.
  ASSERT_EQ(store_->Join(ids[1], "g1", joined), MatchStore::Result::Ok);
  EXPECT_EQ(Names(0, 10, "zed"), (std::vector<std::string>{"Zed"}));
}

TEST_P(MatchStoreTest, AWaitingMatchPutBackIsListedUnderItsIdAndItsHostKeepsItAlive) {
  const std::string id = Create("Ann", "host");
  // A seat carries the name, instance and relay address of its match, which together with the id
  // is what the record is rebuilt from further down.
  const auto seat = store_->FindSeat("host");
  ASSERT_TRUE(seat);
  EXPECT_EQ(seat->name, "Ann");
  EXPECT_EQ(seat->relayHost, "127.0.0.1");
  EXPECT_EQ(seat->relayPort, 4000);

  // A store that knows nothing of it, as one restarted empty.
  store_ = MakeStore({}, "after:");
  EXPECT_TRUE(Names(0, 10, "").empty());
  MatchRecord record;
  record.id = id;
  record.name = seat->name;
  record.instance = seat->instance;
  record.relayHost = seat->relayHost;
  record.relayPort = seat->relayPort;
  // The digest is given again, so the host's old token works on the restored match, as the
  // KeepAlive below shows.
  ASSERT_EQ(store_->Restore(record, "host", ""), MatchStore::Result::Ok);
  std::vector<MatchRecord> listed;
  ASSERT_EQ(store_->List(0, 10, "ann", listed), MatchStore::Result::Ok);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, id);
  EXPECT_EQ(listed[0].relayPort, 4000);
  EXPECT_EQ(listed[0].instance, "a");
  EXPECT_EQ(store_->KeepAlive(id, "host"), MatchStore::Result::Ok);
  EXPECT_EQ(store_->Check(id), MatchStore::Result::Ok);
  // After a restore, new ids must go on above the restored one, or a new match could take its id.
  // They are compared as numbers because as text "10" sorts before "9".
  EXPECT_GT(std::stoll(Create("Bob", "bob")), std::stoll(id));

  MatchRecord joined;
  ASSERT_EQ(store_->Join(id, "guest", joined), MatchStore::Result::Ok);
  EXPECT_EQ(joined.name, "Ann");
  EXPECT_EQ(Names(0, 10, ""), (std::vector<std::string>{"Bob"}));
  ASSERT_TRUE(store_->FindSeat("guest"));
  EXPECT_EQ(store_->FindSeat("guest")->matchId, id);
}

// The function gives each run a readable name. gtest requires these to be unique, and a third Kind
// would also be called Redis here, so it would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Stores, MatchStoreTest, ::testing::Values(Kind::Memory, Kind::Redis),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Redis"; });

// Redis expires by its own clock; the memory store's expiry is checked here by moving the clock.
TEST(MemoryMatchStoreTest, AMatchWithoutKeepAlivesExpiresAndTouchesKeepItAlive) {
  ManualClock clock;
  // Without a keep-alive a match lives for 30. At 20 `b` is renewed until 50; at 35 `a` has
  // expired and `b` has not; at 66 both are gone.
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

TEST(MemoryMatchStoreTest, AnExpiredMatchFreesItsPlaceAndAKeptAliveOneHoldsIt) {
  ManualClock clock;
  MatchStore::Caps caps;
  caps.openPerAddress = 1;
  MemoryMatchStore store(clock, 30, caps);
  MatchRecord a;
  a.name = "a";
  ASSERT_EQ(store.Create(a, "ha", "10.0.0.1"), MatchStore::Result::Ok);
  clock.Advance(20);
  ASSERT_EQ(store.KeepAlive(a.id, "ha"), MatchStore::Result::Ok);
  clock.Advance(15);
  MatchRecord b;
  b.name = "b";
  // The time is 35, past the first lifetime, but the keep-alive at 20 extended it to 50, so the
  // match still holds the only place of its address.
  EXPECT_EQ(store.Create(b, "hb", "10.0.0.1"), MatchStore::Result::AddressFull);
  clock.Advance(16);
  // At 51 the match has expired, and the same create that was refused above is now accepted.
  EXPECT_EQ(store.Check(a.id), MatchStore::Result::NotFound);
  EXPECT_EQ(store.Create(b, "hb", "10.0.0.1"), MatchStore::Result::Ok);
  // The expired match is no longer counted, only the new one.
  EXPECT_EQ(store.Count(), 1u);
}

// A server that lost its data goes on with ids above any it handed out before, so that a new
// match cannot take the id of one a relay is about to put back.
TEST(RedisMatchStoreTest, AfterARestartEmptyIdsStayAboveTheEarlierOnes) {
  testing::RedisServerProcess redis;
  ASSERT_TRUE(redis.Running());
  RedisMatchStore::Address address;
  ASSERT_TRUE(RedisMatchStore::ParseUrl(redis.Url(), address));
  RedisMatchStore store(address, 30);
  std::string error;
  ASSERT_TRUE(store.Connect(error)) << error;
  MatchRecord first;
  ASSERT_EQ(store.Create(first, "h1", "10.0.0.1"), MatchStore::Result::Ok);
  // A server with no data starts its ids at 1.
  EXPECT_EQ(first.id, "1");
  ASSERT_TRUE(redis.Restart());
  // Each pooled connection finds the server gone once, and then the store holds off for a second
  // before it dials again: try for up to 6 s.
  auto createWhenUp = [&](MatchRecord& record, const std::string& digest) {
    // Starts as a failure so that the loop runs at least once; if the server never comes back,
    // that last failure is what the caller gets.
    MatchStore::Result result = MatchStore::Result::Unavailable;
    for (int i = 0; i < 60 && result != MatchStore::Result::Ok; ++i) {
      result = store.Create(record, digest, "10.0.0.1");
      if (result != MatchStore::Result::Ok)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return result;
  };
  MatchRecord second;
  ASSERT_EQ(createWhenUp(second, "h2"), MatchStore::Result::Ok);
  EXPECT_GT(std::stoll(second.id), std::stoll(first.id));
  MatchRecord third;
  ASSERT_EQ(createWhenUp(third, "h3"), MatchStore::Result::Ok);
  // The step up after the data was lost happens once: later ids follow each other by one again.
  EXPECT_EQ(std::stoll(third.id), std::stoll(second.id) + 1);
}

TEST(RedisMatchStoreTest, ReadsOnlyRedisUrls) {
  struct Case {
    const char* url;
    bool ok;
    int port;
    int database;
  };
  // A URL may leave out the port and the database, which then become 6379, the usual Redis port,
  // and 0. Refused are ports outside 1 to 65535, another scheme, a space in the host, a database
  // that is no number and a missing host.
  const Case cases[] = {
      {"redis://127.0.0.1", true, 6379, 0},   {"redis://localhost:7000/2", true, 7000, 2},
      {"redis://h:0", false, 0, 0},           {"redis://h:70000", false, 0, 0},
      {"http://127.0.0.1:6379", false, 0, 0}, {"redis://a b", false, 0, 0},
      {"redis://h:1/x", false, 0, 0},         {"redis://", false, 0, 0},
  };
  for (const Case& c : cases) {
    RedisMatchStore::Address address;
    EXPECT_EQ(RedisMatchStore::ParseUrl(c.url, address), c.ok) << c.url;
    // The port and database in the refused rows are only fillers, so they are compared for
    // accepted URLs alone.
    if (c.ok) {
      EXPECT_EQ(address.port, c.port) << c.url;
      EXPECT_EQ(address.database, c.database) << c.url;
    }
  }
}

}  // namespace
}  // namespace matchmaker
