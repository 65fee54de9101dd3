/*
 * Checks how the profile is written to disk, read back and protected when the file is unusable.
 * Stream and HandBuilt assemble the expected bytes without calling the production writer's record
 * code, so tests can compare them with what Settings saves or feed them to Settings::Load. The
 * fixture gives each test its own data folder and reaches the profile file through FileBytes and
 * WriteFile. Settings keeps its record in static state, so tests that must prove a value came from
 * disk call ResetForTesting before Load. Later tests cover damaged files, things that are not
 * files, the limits of the totals, and a writer killed while saving.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "economy/NrbfReader.h"
#include "economy/NrbfWriter.h"
#include "economy/ProfileRecord.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "support/LogCapture.h"
#include "support/NotAFile.h"

namespace bocce {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds MS-NRBF bytes by hand, record by record, the way the standard lays them out.
class Stream {
 public:
  // Each appender returns the stream, so a chain of calls reads in the order of the bytes.
  Stream& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // Least significant byte first: 1 becomes 01 00 00 00. The cast to unsigned comes before the
  // shift so that negative values give their two's complement bytes, four times FF for -1.
  Stream& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Stream& I64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
      U8(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // The length comes first, seven bits to a byte with the low bits first, and a set top bit means
  // another byte follows: 200 is written as C8 01. It counts bytes, not characters, so a letter
  // that takes two bytes in UTF-8 counts twice.
  Stream& Str(const std::string& s) {
    std::uint32_t n = static_cast<std::uint32_t>(s.size());
    while (n >= 0x80) {
      U8(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    U8(static_cast<std::uint8_t>(n));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Record 6 defines a string and gives it an id that later references can use.
  Stream& StringObject(std::int32_t id, const std::string& s) { return U8(6).I32(id).Str(s); }
  // Record 9 points to an object by id. The object may come later in the stream, as the list and
  // its array do in HandBuilt.
  Stream& Ref(std::int32_t id) { return U8(9).I32(id); }
  Bytes bytes;
};

// Taken from the writer, so the hand-built bytes follow when the name changes.
const std::string kLibrary(NrbfWriter::DefaultLibraryName);
// A member's binary type decides what extra type information follows: a primitive code, a class
// name, or a class name with its library id. Strings have none.
constexpr std::uint8_t kPrimitive = 0, kString = 1, kSystemClass = 3, kClass = 4;
// Codes of a separate set that overlaps the one above: 1 is a string as a binary type but a
// boolean as a primitive type, so only the position in the stream tells them apart.
constexpr std::uint8_t kBoolean = 1, kInt32 = 8, kDateTime = 13;

// The kind takes the top two bits and the ticks the 62 below, so the two can be combined with OR
// as long as the ticks are not negative and fit in 62 bits.
std::uint64_t DateBits(const engine::DateTime& t) {
  return static_cast<std::uint64_t>(t.Ticks()) | (static_cast<std::uint64_t>(t.GetKind()) << 62);
}

// The stream of the record rules for a profile, with object ids in the order of first meeting:
// root 1, library 2, PlayerName 3, GraphicsQuality 4, list 5, array 6, entries 7.., then each
// entry's Id string inside its entry (a repeated text refers to the string written first).
Bytes HandBuilt(const Settings::SaveData& d) {
  Stream s;
  // The header names object 1 as the root, which is the SaveData class record below.
  s.U8(0).I32(1).I32(-1).I32(1).I32(0);
  s.U8(12).I32(2).Str(kLibrary);
  const std::string listClass = "System.Collections.Generic.List`1[[Settings+BallInfo, " + kLibrary + "]]";
  // Name, binary type, primitive type (for primitives only).
  struct Member {
    std::string name;
    std::uint8_t binaryType;
    std::uint8_t primitive;
  };
  // The order is part of the format: the values written further down carry no names and are
  // matched to these members by position alone.
  const std::vector<Member> members = {{"PlayerName", kString, 0},
                                       {"IsPlayerFemale", kPrimitive, kBoolean},
                                       {"Aim3DEnabled", kPrimitive, kBoolean},
                                       {"PlaySound", kPrimitive, kBoolean},
                                       {"PlayMusic", kPrimitive, kBoolean},
                                       {"GamesWon", kPrimitive, kInt32},
                                       {"GamesLost", kPrimitive, kInt32},
                                       {"AdsCoinsLastCollectedTime", kPrimitive, kDateTime},
                                       {"AdsLastWatchedTime", kPrimitive, kDateTime},
                                       {"DailyLoginRewardLastCollectedTime", kPrimitive, kDateTime},
                                       {"GraphicsQuality", kString, 0},
                                       {"UserRatedApp", kPrimitive, kBoolean},
                                       {"UserRatedLastAsked", kPrimitive, kDateTime},
                                       {"TutorialCompleted", kPrimitive, kBoolean},
                                       {"BallInfos", kSystemClass, 0},
                                       {"Points", kPrimitive, kInt32},
                                       {"Coins", kPrimitive, kInt32},
                                       {"pointsToSync", kPrimitive, kInt32},
                                       {"coinsToSync", kPrimitive, kInt32}};
  // The 19 must equal the number of entries in members; a reader uses it to know how many names
  // and types to expect.
  s.U8(5).I32(1).Str("Settings+SaveData").I32(19);
  for (const auto& m : members)
    s.Str(m.name);
  // The class record groups its metadata: all names, then all binary types, then the extra type
  // information. That is why there are three loops and not one.
  for (const auto& m : members)
    s.U8(m.binaryType);
  for (const auto& m : members) {
    if (m.binaryType == kSystemClass)
      s.Str(listClass);
    if (m.binaryType == kPrimitive)
      s.U8(m.primitive);
  }
  s.I32(2);
  // String members are written as complete string records in place, while primitives are bare
  // bytes with no record type.
  s.StringObject(3, d.PlayerName).U8(d.IsPlayerFemale).U8(d.Aim3DEnabled).U8(d.PlaySound).U8(d.PlayMusic);
  s.I32(d.GamesWon).I32(d.GamesLost);
  s.I64(DateBits(d.AdsCoinsLastCollectedTime)).I64(DateBits(d.AdsLastWatchedTime));
  s.I64(DateBits(d.DailyLoginRewardLastCollectedTime));
  s.StringObject(4, d.GraphicsQuality)
      .U8(d.UserRatedApp)
      .I64(DateBits(d.UserRatedLastAsked))
      .U8(d.TutorialCompleted);
  // The list is only referred to here, because its own record follows after the root object is
  // complete.
  s.Ref(5).I32(d.GetPoints()).I32(d.GetCoins()).I32(d.GetPointsToSync()).I32(d.GetCoinsToSync());

  const auto n = static_cast<std::int32_t>(d.BallInfos.size());
  // A system class record names no library, unlike the records for the game's own classes. Its
  // type information covers _items as an array of library 2 and the two integers.
  s.U8(4).I32(5).Str(listClass).I32(3).Str("_items").Str("_size").Str("_version");
  s.U8(kClass).U8(kPrimitive).U8(kPrimitive).Str("Settings+BallInfo[]").I32(2).U8(kInt32).U8(kInt32);
  // _size and _version are both the number of entries, and the array below has exactly that
  // length, with no spare slots.
  s.Ref(6).I32(n).I32(n);
  s.U8(7).I32(6).U8(0).I32(1).I32(n).U8(kClass).Str("Settings+BallInfo").I32(2);
  // The array holds references only; the entries follow as objects of their own.
  for (std::int32_t i = 0; i < n; ++i)
    s.Ref(7 + i);
  std::vector<std::pair<std::string, std::int32_t>> idStrings;
  // String ids start after the last entry: with three entries the objects are 7, 8 and 9, and the
  // first new string is 10.
  std::int32_t nextId = 7 + n;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto& info = d.BallInfos[static_cast<std::size_t>(i)];
    // Only the first entry carries the class description. Later ones use the short record 1, which
    // gives their own id and then points back to object 7 for the names and types.
    if (i == 0) {
      s.U8(5).I32(7).Str("Settings+BallInfo").I32(2).Str("Id").Str("Unlocked");
      s.U8(kString).U8(kPrimitive).U8(kBoolean).I32(2);
    } else {
      s.U8(1).I32(7 + i).I32(7);
    }
    // For the ids A, B, A the first two become strings 10 and 11 and the third a reference to 10.
    // nextId moves only when a new string is written.
    auto seen =
        std::find_if(idStrings.begin(), idStrings.end(), [&](const auto& p) { return p.first == info.Id; });
    if (seen != idStrings.end()) {
      s.Ref(seen->second);
    } else {
      idStrings.emplace_back(info.Id, nextId);
      s.StringObject(nextId++, info.Id);
    }
    s.U8(info.Unlocked);
  }
  // Record 11 ends the message.
  s.U8(11);
  return s.bytes;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so no test meets files that another one left
    // behind.
    dir = fs::temp_directory_path() / ("bocce-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::DataDirectory::Set(dir);
  }
  void TearDown() override {
    engine::DataDirectory::Clear();
    fs::remove_all(dir);
  }
  // Only for tests in which the profile file exists, since the result of the read is dereferenced
  // at once.
  Bytes FileBytes() const { return *engine::FileStore::ReadAll(Settings::FilePath()); }
  // A failed write ends only this helper, although the failure is still recorded for the test.
  void WriteFile(const Bytes& bytes) const {
    ASSERT_TRUE(engine::FileStore::WriteAtomic(Settings::FilePath(), bytes));
  }

  fs::path dir;
};

// A profile whose fields mostly differ from the defaults, with a name beyond ASCII, a negative
// count and both local and UTC times. The last two calls leave 1244 points and 54 coins, with 10
// and -2 to sync. The ball list stays empty for the tests to fill.
Settings::SaveData SampleProfile() {
  Settings::SaveData d;
  d.PlayerName = "Maša";
  d.Aim3DEnabled = true;
  d.PlayMusic = false;
  d.GamesWon = 12;
  d.GamesLost = -3;
  d.AdsCoinsLastCollectedTime =
      engine::DateTime::FromDate(2026, 12, 1, engine::DateTime::Kind::Local).AddSeconds(3600);
  d.DailyLoginRewardLastCollectedTime = engine::DateTime::FromDate(2026, 12, 22, engine::DateTime::Kind::Utc);
  d.UserRatedLastAsked = engine::DateTime::FromDate(2026, 11, 30, engine::DateTime::Kind::Local);
  d.TutorialCompleted = true;
  d.SetPointsCoins(1234, 56);
  d.AddPointsCoins(10, -2);
  return d;
}

TEST_F(SettingsTest, TheFileIsByteForByteTheStreamOfTheRecordRules) {
  Settings::SaveData empty = SampleProfile();
  Settings::SaveData three = SampleProfile();
  // The third entry repeats the first one's id: its string is written once and referred to.
  three.BallInfos = {{"69187e82-216f-4015-bb50-ff76ec735e1e", true},
                     {"00057a35-a963-409e-b5f0-b19e4de9eaba", true},
                     {"69187e82-216f-4015-bb50-ff76ec735e1e", false}};
  // The empty list matters as a case of its own: the array then has length 0, no entry carries the
  // class description, and string ids are never handed out.
  for (const Settings::SaveData* profile : {&empty, &three}) {
    Settings::Data() = *profile;
    ASSERT_TRUE(Settings::Save(false));
    EXPECT_EQ(FileBytes(), HandBuilt(*profile)) << profile->BallInfos.size() << " entries";
    // Without the reset, the comparison below could pass on the record still in memory.
    Settings::ResetForTesting();
    Settings::Load();
    EXPECT_EQ(Settings::Data().ToRecord(), profile->ToRecord());
  }
}

TEST_F(SettingsTest, OtherLegalFormsOfTheStreamLoadToTheSameRecord) {
  Settings::SaveData d = SampleProfile();
  d.BallInfos = {{"a", true}, {"b", true}};
  const Bytes canonical = HandBuilt(d);
  // The storage array longer than the list: two spare slots as one 256-multiple null record.
  Bytes spare = canonical;
  {
    // Find the array record (7, id 6, single, rank 1, length 2) and widen it to 4.
    const Bytes head = Stream().U8(7).I32(6).U8(0).I32(1).I32(2).bytes;
    // The pattern includes the id and the length, 14 bytes in all, so that it matches the array
    // record and not some other 7 in the stream.
    auto at = std::search(spare.begin(), spare.end(), head.begin(), head.end());
    ASSERT_NE(at, spare.end());
    const auto pos = static_cast<std::size_t>(at - spare.begin());
    // The length starts 10 bytes in, after the record type (1), the id (4), the array kind (1) and
    // the rank (4). It is stored low byte first, so changing one byte turns 2 into 4.
    spare[pos + 10] = 4;
    // The items follow the element type: class (4), "Settings+BallInfo", library 2, then refs.
    const std::size_t items = pos + 14 + 1 + 1 + std::string("Settings+BallInfo").size() + 4;
    // A reference takes 5 bytes, one for the record type and four for the id, and there are two of
    // them.
    const std::size_t afterRefs = items + 2 * 5;
    // One record stands for both empty slots, where two single nulls would also be legal. The
    // list's _size stays 2, so the loader must not turn the spare slots into entries.
    spare.insert(spare.begin() + static_cast<std::ptrdiff_t>(afterRefs), {13, 2});
  }
  for (const Bytes* bytes : std::initializer_list<const Bytes*>{&canonical, &spare}) {
    WriteFile(*bytes);
    Settings::ResetForTesting();
    testing_support::LogCapture log;
    Settings::Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(Settings::Data().ToRecord(), d.ToRecord());
  }
}

TEST_F(SettingsTest, AFirstRunKeepsTheDefaultsAndWritesNothing) {
  // Taken before the reset, because a fresh profile sets UserRatedLastAsked to the current time.
  // The check can therefore only ask for a value not earlier than this one.
  const engine::DateTime before = engine::DateTime::Now();
  Settings::ResetForTesting();
  testing_support::LogCapture log;
  Settings::Load();
  const Settings::SaveData& d = Settings::Data();
  EXPECT_TRUE(d.PlaySound && d.PlayMusic);
  EXPECT_FALSE(d.IsPlayerFemale || d.Aim3DEnabled || d.UserRatedApp || d.TutorialCompleted);
  EXPECT_EQ(d.PlayerName, "");
  EXPECT_EQ(d.GraphicsQuality, "Medium");
  EXPECT_EQ(d.GamesWon + d.GamesLost + d.GetPoints() + d.GetCoins(), 0);
  EXPECT_EQ(d.AdsCoinsLastCollectedTime, engine::DateTime::MinValue());
  EXPECT_EQ(d.AdsLastWatchedTime, engine::DateTime::MinValue());
  EXPECT_EQ(d.DailyLoginRewardLastCollectedTime, engine::DateTime::MinValue());
  EXPECT_GE(d.UserRatedLastAsked, before);
  EXPECT_TRUE(d.BallInfos.empty());
  EXPECT_FALSE(fs::exists(Settings::FilePath()));
  EXPECT_TRUE(log.Contains("Load settings."));
}

TEST_F(SettingsTest, ANullListLoadsAsAnEmptyOneWithoutAReset) {
  ProfileRecord r = SampleProfile().ToRecord();
  // HandBuilt always writes a list, so the null one is made by clearing the optional in the record
  // and using the real writer.
  r.BallInfos.reset();
  WriteFile(NrbfWriter().Write(r).Bytes);
  Settings::Load();
  EXPECT_TRUE(Settings::Data().BallInfos.empty());
  // The 1234 points set plus the 10 added in the sample, which shows that the rest of the record
  // was loaded and not replaced by defaults.
  EXPECT_EQ(Settings::Data().GetPoints(), 1244);
  EXPECT_FALSE(fs::exists(dir / "settings.xml.damaged"));
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndAFreshProfileSavedAndSynced) {
  Settings::SaveData good = SampleProfile();
  const Bytes valid = HandBuilt(good);
  Bytes wrongClass = valid;
  const std::string name = "Settings+SaveData";
  // The changed letter comes right after the 9 characters of "Settings+". The length of the name
  // stays the same, so the stream is still well formed and only the class is wrong.
  auto at = std::search(wrongClass.begin(), wrongClass.end(), name.begin(), name.end());
  *(at + 9) = 'X';  // "Settings+XaveData"
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"garbage", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'}},
      {"empty", Bytes{}},
      {"truncated", Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2))},
      {"wrong class", wrongClass},
  };
  for (const auto& c : cases) {
    // Frees the plain name for this case; with it taken, the copy would go under a numbered name
    // and the check below would read the previous case's bytes.
    fs::remove(dir / "settings.xml.damaged");
    WriteFile(c.bytes);
    // The record in memory starts with 1244 points, so finding 0 after Load proves that it was
    // replaced by a fresh one.
    Settings::Data() = good;
    int syncs = 0;
    Settings::SetSyncRequest([&] { ++syncs; });
    testing_support::LogCapture log;
    Settings::Load();
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1u) << c.what;
    EXPECT_EQ(Settings::Data().GetPoints(), 0) << c.what;
    EXPECT_EQ(syncs, 1) << c.what;
    auto kept = engine::FileStore::ReadAll(dir / "settings.xml.damaged");
    ASSERT_TRUE(kept) << c.what;
    EXPECT_EQ(*kept, c.bytes) << c.what;
    // The damaged bytes have moved aside, and the profile's own name must already hold a readable
    // file with the defaults, not wait for the next save.
    const auto reread = NrbfReader::Read(FileBytes());
    ASSERT_TRUE(reread.Ok()) << c.what << ": " << reread.Error;
    EXPECT_EQ(reread.Record->Points, 0);
    EXPECT_EQ(reread.Record->GraphicsQuality, "Medium");
  }
}

TEST_F(SettingsTest, PointsAndCoinsChangeOnlyWithANotification) {
  Settings::SaveData& d = Settings::Data();
  int raised = 0;
  engine::ScopedConnection<> c(Settings::RefreshCoins(), [&] { ++raised; });
  // Each call raises the signal once, although both totals can change in it. Only AddPointsCoins
  // feeds the amounts to sync: 800 - 500 leaves 300 coins with -500 to sync.
  d.SetPointsCoins(100, 800);
  d.AddPointsCoins(0, -500);
  EXPECT_EQ(d.GetCoins(), 300);
  EXPECT_EQ(d.GetCoinsToSync(), -500);
  EXPECT_EQ(d.GetPointsToSync(), 0);
  EXPECT_EQ(raised, 2);
  d.SetPointsCoins(7, 9);
  // Clears what is waiting to be synced and leaves the totals alone.
  d.ResetSyncValues();
  EXPECT_EQ(d.GetPoints(), 7);
  EXPECT_EQ(d.GetCoins(), 9);
  EXPECT_EQ(d.GetPointsToSync() + d.GetCoinsToSync(), 0);
}

// The totals and the amounts to sync stop at the ends of the 32-bit range: winning at the limit
// never makes a total negative, nor spending at the other end a total positive.
TEST_F(SettingsTest, TotalsStopAtTheLimitsOfTheirRangeInsteadOfWrapping) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::int32_t start, add, expected;
  } cases[] = {
      {kMax, 1, kMax},       {kMax - 5, 200, kMax}, {kMax, kMax, kMax},      {kMin, -1, kMin},
      {kMin + 3, -10, kMin}, {kMax, kMin, -1},      {kMax - 200, 200, kMax}, {-5, 10, 5},
  };
  // From kMax, adding kMin must give exactly -1: the sum is limited only when it leaves the range,
  // not whenever a limit is involved.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
    Settings::SaveData d;
    d.SetPointsCoins(c.start, c.start);
    // The amounts to sync can only be reached by adding, so they grow from 0 to the start value
    // here. This moves the totals as well, for example from -5 to -10, and the next line puts
    // those back.
    d.AddPointsCoins(c.start, c.start);  // the amounts to sync start where the totals do
    d.SetPointsCoins(c.start, c.start);
    d.AddPointsCoins(c.add, c.add);
    EXPECT_EQ(d.GetPoints(), c.expected);
    EXPECT_EQ(d.GetCoins(), c.expected);
    EXPECT_EQ(d.GetPointsToSync(), c.expected);
    EXPECT_EQ(d.GetCoinsToSync(), c.expected);
  }
}

// Something other than a file under the profile's name: nothing is known of the profile, so it
// is left exactly as it is, the run keeps the record it has, and nothing is saved over it.
TEST_F(SettingsTest, WhatIsNotARegularFileIsLeftAloneAndNeverSavedOver) {
  const fs::path name = Settings::FilePath();
  for (const auto kind : testing_support::NotAFile::All()) {
    SCOPED_TRACE(testing_support::NotAFile::Name(kind));
    // A FIFO with bytes in it, held open by the test: a reader that does not check what it opens
    // would not hang here but read or rename it (the real executable's test shows that a FIFO
    // nobody writes does not block the game).
    const testing_support::NotAFile thing(kind, name, "garbage");
    Settings::ResetForTesting();
    // A marker that a reset or a successful load would wipe out.
    Settings::Data().PlayerName = "before load";
    int syncs = 0;
    Settings::SetSyncRequest([&] { ++syncs; });
    testing_support::LogCapture log;
    try {
      Settings::Load();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "Load threw " << e.what();
    }
    EXPECT_TRUE(log.Contains("cannot be read"));
    EXPECT_EQ(Settings::Data().PlayerName, "before load");
    // A reason that is not empty means saving is held back, which is why the Save below returns
    // false and asks for no merge.
    EXPECT_NE(Settings::SaveHeldReason(), "");
    Settings::Data().AddPointsCoins(10, 1);
    EXPECT_FALSE(Settings::Save(true));
    EXPECT_EQ(syncs, 0);
    const fs::file_type type = testing_support::NotAFile::Type(kind);
    // The character device is reached through a symbolic link, so looking at the name itself shows
    // a link, while following it on the next check shows the device. Both must be unchanged.
    EXPECT_EQ(fs::symlink_status(name).type(),
              type == fs::file_type::character ? fs::file_type::symlink : type);
    EXPECT_EQ(fs::status(name).type(), type);
    // Setting the thing aside would be wrong too, so no name in the folder may contain "damaged".
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
  }
}

// Every damaged profile is kept, each under a name of its own, whatever already has a name.
TEST_F(SettingsTest, EachDamagedProfileIsKeptUnderANameOfItsOwn) {
  fs::create_directories(dir / "settings.xml.damaged.2");
  const std::vector<std::pair<std::string, fs::path>> cases = {
      {"first damage", dir / "settings.xml.damaged"},
      {"second damage", dir / "settings.xml.damaged.3"},  // .2 is a folder
      {"third damage", dir / "settings.xml.damaged.4"},
  };
  // The cases build on each other and must run in this order: each copy stays in the folder and
  // takes a name that the next one has to skip.
  for (const auto& [content, keptAs] : cases) {
    SCOPED_TRACE(content);
    WriteFile(Bytes(content.begin(), content.end()));
    int syncs = 0;
    Settings::SetSyncRequest([&] { ++syncs; });
    testing_support::LogCapture log;
    Settings::Load();
    EXPECT_TRUE(log.Contains("Damaged settings kept as '" + keptAs.string() + "'."));
    const auto kept = engine::FileStore::ReadAll(keptAs);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), content);
    EXPECT_EQ(syncs, 1);
    // A readable profile is back in place after every round, and the next round overwrites it with
    // new damage.
    EXPECT_TRUE(NrbfReader::Read(FileBytes()).Ok());
  }
  // The first copy is still the first damage.
  const auto first = engine::FileStore::ReadAll(dir / "settings.xml.damaged");
  ASSERT_TRUE(first);
  EXPECT_EQ(std::string(first->begin(), first->end()), "first damage");
  EXPECT_TRUE(fs::is_directory(dir / "settings.xml.damaged.2"));
}

// When no copy can be kept, the damaged profile stays where it is, and the run does not save
// over it.
TEST_F(SettingsTest, ADamagedProfileThatCannotBeKeptAsideIsNeverDeleted) {
  fs::create_directories(dir / "settings.xml.damaged");
  // Together with the folder above, this takes the plain name and the numbers 2 to 1000, which is
  // enough for Load to give up looking for a free one.
  for (int n = 2; n <= 1000; ++n) {
    ASSERT_TRUE(
        engine::FileStore::WriteAtomic(dir / ("settings.xml.damaged." + std::to_string(n)), std::string()));
  }
  const std::string damaged = "damaged, and every copy's name is taken";
  WriteFile(Bytes(damaged.begin(), damaged.end()));
  int syncs = 0;
  Settings::SetSyncRequest([&] { ++syncs; });
  testing_support::LogCapture log;
  Settings::Load();
  EXPECT_TRUE(log.Contains("Damaged settings could not be kept"));
  // The run goes on with a default record in memory, and the refused save below keeps it from
  // reaching the file.
  EXPECT_EQ(Settings::Data().GetPoints(), 0);
  EXPECT_FALSE(Settings::Save(true));
  EXPECT_EQ(syncs, 0);
  const Bytes now = FileBytes();
  EXPECT_EQ(std::string(now.begin(), now.end()), damaged);
}

TEST_F(SettingsTest, BallInfosHoldOneEntryPerIdAndSaveSyncsOnlyWhenAsked) {
  Settings::SaveData& d = Settings::Data();
  d.AddBallInfo("x");
  d.AddBallInfo("x");
  d.AddBallInfo("y");
  ASSERT_EQ(d.BallInfos.size(), 2u);
  int syncs = 0;
  Settings::SetSyncRequest([&] { ++syncs; });
  testing_support::LogCapture log;
  EXPECT_TRUE(Settings::Save(false));
  EXPECT_TRUE(Settings::Save(true));
  EXPECT_EQ(syncs, 1);
  EXPECT_TRUE(log.Contains("Save settings."));
  // A folder in the way of the file: the save fails, says so, and asks for no merge.
  fs::remove(Settings::FilePath());
  // The folder is given content so that neither a rename nor a plain remove can put the new file
  // in its place.
  fs::create_directories(Settings::FilePath() / "blocker");
  EXPECT_FALSE(Settings::Save(true));
  EXPECT_EQ(syncs, 1);
}

TEST_F(SettingsTest, AWriterKilledAtRandomMomentsAlwaysLeavesALoadableProfile) {
  Settings::SaveData a = SampleProfile();
  Settings::SaveData b = SampleProfile();
  // The long name and the 22 entries make the two profiles differ greatly in size, so a file mixed
  // from both, or cut short, would match neither record.
  b.PlayerName = std::string(3000, 'b');
  for (int i = 0; i < 22; ++i)
    b.BallInfos.emplace_back("ball-" + std::to_string(i), true);
  const ProfileRecord ra = a.ToRecord();
  const ProfileRecord rb = b.ToRecord();
  Settings::Data() = a;
  ASSERT_TRUE(Settings::Save(false));
  // A fixed seed repeats the same pauses in each run, though the point at which a kill lands still
  // depends on the system's scheduling.
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> pause(0, 4000);
  int sawNew = 0;
  // Set before the fork, because the child inherits the level along with the rest of the memory.
  engine::Log::SetLevel(engine::LogLevel::Error);  // the child's "Save settings." lines
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop by itself, so it cannot run on into the test code that
      // belongs to the parent. It starts with the longer profile and then alternates.
      for (int i = 0;; ++i) {
        Settings::Data() = (i % 2) ? a : b;
        Settings::Save(false);
      }
    }
    ::usleep(static_cast<useconds_t>(pause(rng)));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that it is gone before the file is read, and leaves no
    // zombie behind after each of the 200 rounds.
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto read = NrbfReader::Read(FileBytes());
    ASSERT_TRUE(read.Ok()) << "round " << round << ": " << read.Error;
    // Whichever save was the last to complete, the file must hold one whole profile.
    EXPECT_TRUE(*read.Record == ra || *read.Record == rb) << "round " << round;
    // Only counted and printed, not checked, because timing decides how often the longer profile
    // is the one left.
    sawNew += *read.Record == rb;
  }
  std::cout << "killed writers left the longer profile " << sawNew << " times in 200\n";
  // The level is shared by the whole process, so later tests that look for information lines need
  // it back.
  engine::Log::SetLevel(engine::LogLevel::Info);
}

}  // namespace
}  // namespace bocce
