// The merge journal's text and the merge marks kept beside the outside copy: what is written
// reads back the same, a journal of an earlier version (no merge id) still reads, and the marks
// keep the latest merges only.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "economy/CloudMerge.h"
#include "economy/CloudSyncJournal.h"
#include "engine/core/FileStore.h"
#include "support/PlatformFixture.h"

namespace bocce {
namespace {

class CloudSyncJournalTest : public testing_support::PlatformFixture {};

TEST_F(CloudSyncJournalTest, AnEntryWithAMergeIdReadsBackTheSame) {
  // Chosen to strain the text form: a number with many hex digits, a negative amount and an
  // outside text with a line break, which must not be taken for the end of the entry.
  const CloudSyncJournal::Entry entry{0x0123456789abcdefull, -7, 1000, CloudMerge::NewMergeId(),
                                      "0;1000;spring;rubber\nwith a second line"};
  ASSERT_TRUE(CloudSyncJournal::Write(entry));
  EXPECT_EQ(CloudSyncJournal::Read(), entry);
}

TEST_F(CloudSyncJournalTest, AJournalOfAnEarlierVersionWithoutAMergeIdStillReads) {
  ASSERT_TRUE(engine::FileStore::WriteAtomic(
      CloudSyncJournal::FilePath(),
      std::string("bocce cloud merge 1\nprofile 42\npoints 3\ncoins 4\noutside\n0;1000")));
  // The missing merge line reads as an empty id, while the other values keep their places.
  const CloudSyncJournal::Entry expected{42, 3, 4, "", "0;1000"};
  EXPECT_EQ(CloudSyncJournal::Read(), expected);
}

TEST_F(CloudSyncJournalTest, AMergeIdOfOtherThanLettersAndDigitsIsADamagedJournal) {
  // A semicolon would split one id into two marks, and the others hold a path and bytes outside
  // ASCII. The rest of the text is well formed, so only the id can cause the refusal.
  for (const char* id : {"a;b", "x/../y", "caf\xc3\xa9"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(engine::FileStore::WriteAtomic(
        CloudSyncJournal::FilePath(),
        std::string("bocce cloud merge 1\nprofile 42\npoints 3\ncoins 4\nmerge ") + id +
            "\noutside\n0;1000"));
    EXPECT_FALSE(CloudSyncJournal::Read().has_value());
  }
}

TEST(CloudMergeMarks, NewMergeIdsAreLettersAndDigitsAndDiffer) {
  const std::string a = CloudMerge::NewMergeId();
  const std::string b = CloudMerge::NewMergeId();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 32u);
  // The cast matters because isalnum is undefined for negative char values.
  for (char c : a)
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << a;
}

// Marks are ids joined by semicolons, oldest first.
struct MarkCase {
  const char* name;
  std::string before;
  std::string id;
  std::string after;
};

class CloudMergeMarkCases : public ::testing::TestWithParam<MarkCase> {};

TEST_P(CloudMergeMarkCases, AddTheIdLast) {
  const MarkCase& c = GetParam();
  const std::string after = CloudMerge::Mark(c.before, c.id);
  EXPECT_EQ(after, c.after);
  EXPECT_TRUE(CloudMerge::Marked(after, c.id));
}

// Ids(1, 3) gives m1;m2;m3, with no separator before the first.
std::string Ids(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += (text.empty() ? "" : ";") + ("m" + std::to_string(i));
  return text;
}

// Sixteen ids are kept, the new one included: adding m17 to m1 to m16 drops m1, and adding m31 to
// thirty drops m1 to m15 at once. Adding a known id moves it to the end without a second entry,
// which makes it the last to be dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudMergeMarkCases,
    ::testing::Values(MarkCase{"NoMarksYet", "", "a1", "a1"},
                      MarkCase{"AfterOthers", "a1;b2", "c3", "a1;b2;c3"},
                      MarkCase{"EmptyPartsDropped", ";a1;;b2;", "c3", "a1;b2;c3"},
                      MarkCase{"AnIdAgainMovesToTheEnd", "a1;b2", "a1", "b2;a1"},
                      MarkCase{"TheOldestGoBeyondTheKeptCount", Ids(1, 16), "m17", Ids(2, 17)},
                      MarkCase{"MarksOfAnotherVersionBeyondTheCount", Ids(1, 30), "m31", Ids(16, 31)}),
    [](const ::testing::TestParamInfo<MarkCase>& param) { return std::string(param.param.name); });

// b2 must not be found inside b22, or a merge would pass for one already done. An empty id is
// never marked, which matters for journals that carry none.
TEST(CloudMergeMarks, OnlyAWholeIdCounts) {
  EXPECT_TRUE(CloudMerge::Marked("a1;b2;c3", "b2"));
  EXPECT_FALSE(CloudMerge::Marked("a1;b22;c3", "b2"));
  EXPECT_FALSE(CloudMerge::Marked("a1;b2", ""));
  EXPECT_FALSE(CloudMerge::Marked("", "a1"));
}

}  // namespace
}  // namespace bocce
