/*
 * Checks where analytics events go: to the service installed at the moment, or, with
 * LocalAnalytics, to a file of JSON lines in the data directory. Tests of the file send events and
 * read them back with ReadEvents, which gives no list at all when the file is missing or a line
 * isn't an event. The data directory is shared by the whole process, so the fixture sets it before
 * each test and clears it afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/DataDirectory.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/MemoryAnalytics.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("bocce-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    DataDirectory::Set(dir);
  }
  void TearDown() override {
    DataDirectory::Clear();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(AnalyticsTest, TheDefaultServiceDropsEventsAndInstallingHandsBackThePrevious) {
  Analytics::Service().Send({"game_start", {{"Language", "English"}}});
  EXPECT_FALSE(fs::exists(dir / LocalAnalytics::kFileName));

  // Install takes ownership, so the raw pointer is kept only to look at the service later. It
  // stays valid after the second Install because `previous` then owns the object.
  auto* first = new MemoryAnalytics;
  EXPECT_EQ(Analytics::Install(std::unique_ptr<Analytics>(first)), nullptr)
      << "the default is not handed out";
  Analytics::Service().Send({"a", {}});
  auto previous = Analytics::Install(std::make_unique<MemoryAnalytics>());
  EXPECT_EQ(previous.get(), first);
  Analytics::Service().Send({"b", {}});
  ASSERT_EQ(first->Events().size(), 1u) << "events go to the service installed at the time";
  EXPECT_EQ(first->Events()[0].name, "a");
}

TEST_F(AnalyticsTest, LocalEventsAreAppendedAsJsonLinesWithParametersInOrder) {
  const Analytics::Event start{std::string(Analytics::kGameStart),
                               {{"SystemLanguage", "Portuguese"}, {"Language", "English"}}};
  const Analytics::Event custom{"Rate game",
                                {{"Response", "Later"}, {"Zeta", ""}, {"Alpha", "č \"quoted\"\n"}}};
  {
    // The inner scope destroys this writer before the next one is made, as at the end of a run.
    LocalAnalytics analytics;
    EXPECT_EQ(analytics.File(), dir / "analytics.jsonl");
    analytics.Send(start);
  }
  // A second run of the game appends to the same file.
  LocalAnalytics again;
  again.Send(custom);

  auto events = LocalAnalytics::ReadEvents(dir / "analytics.jsonl");
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0], start);
  EXPECT_EQ((*events)[1], custom);
  EXPECT_EQ((*events)[0].Parameter("Language"), "English");
  EXPECT_FALSE((*events)[0].Parameter("Missing"));

  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  std::getline(in, line);
  // Only the start of the time stamp is compared, as its value differs from run to run.
  EXPECT_EQ(line.find("{\"time\":\""), 0u) << line;
  EXPECT_NE(line.find("\"event\":\"game_start\",\"parameters\":{\"SystemLanguage\":\"Portuguese\","
                      "\"Language\":\"English\"}"),
            std::string::npos)
      << line;
}

TEST_F(AnalyticsTest, BytesThatAreNotUtf8StillGiveALine) {
  LocalAnalytics analytics;
  analytics.Send({"Network", {{"Listener", std::string("Data: \xFF\xFE Error: bad")}}});
  auto events = LocalAnalytics::ReadEvents(analytics.File());
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 1u);
  // FF and FE can't occur in UTF-8; each is replaced by U+FFFD, whose encoding is EF BF BD, and
  // the text around them is kept.
  EXPECT_EQ((*events)[0].Parameter("Listener"), "Data: \xEF\xBF\xBD\xEF\xBF\xBD Error: bad");
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsReportedOnceAndEventsAreDropped) {
  testing_support::LogCapture log;
  LocalAnalytics analytics(dir / "no-such-folder" / "analytics.jsonl");
  analytics.Send({"a", {}});
  analytics.Send({"b", {}});
  // Two events were sent to a file whose folder doesn't exist, but only one warning is logged.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("no-such-folder"));
  EXPECT_FALSE(LocalAnalytics::ReadEvents(dir / "no-such-folder" / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, ReadingRefusesLinesThatAreNotEvents) {
  // In turn: no JSON, a name that isn't a string, a parameter value that isn't a string, and an
  // array in place of an object.
  for (const char* content : {"not json\n", "{\"event\":1,\"parameters\":{}}\n",
                              "{\"event\":\"a\",\"parameters\":{\"n\":1}}\n", "[]\n"}) {
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before it is read.
    std::ofstream(dir / "bad.jsonl", std::ios::trunc) << content;
    EXPECT_FALSE(LocalAnalytics::ReadEvents(dir / "bad.jsonl")) << content;
  }
}

}  // namespace
}  // namespace engine
