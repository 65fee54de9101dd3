/*
 * Fixes the text form of a LAN host announcement: compact JSON closed by one NUL, which must read
 * back to an equal value. Reading is lenient about absent or extra members and strict about wrong
 * kinds and ranges, and a refusal has to come with an error text. The last test ties the limit on
 * names to the discovery datagram: the announcement's payload goes through the discovery encoder,
 * so the name limit and the datagram's size have to change together.
 */
#include <gtest/gtest.h>

#include "engine/net/NetworkDiscovery.h"
#include "net/LanHostAnnouncement.h"

namespace bocce {
namespace {

TEST(LanHostAnnouncementTest, PayloadIsCompactJsonInMemberOrderThenOneNul) {
  const LanHostAnnouncement ann("Ann", "192.168.1.20", 55000);
  EXPECT_EQ(ann.ToJson(), R"({"PlayerName":"Ann","Ip":"192.168.1.20","Port":55000})");
  // The NUL is appended as a character because one written inside the literal would be dropped
  // when the std::string is built.
  EXPECT_EQ(ann.Payload(), std::string(R"({"PlayerName":"Ann","Ip":"192.168.1.20","Port":55000})") + '\0');
  // Strings are escaped as JSON requires; letters beyond ASCII travel as they are.
  EXPECT_EQ(LanHostAnnouncement("A\"n\\n\x01 \xC5\xBD", "10.0.0.1", 55000).ToJson(),
            "{\"PlayerName\":\"A\\\"n\\\\n\\u0001 \xC5\xBD\",\"Ip\":\"10.0.0.1\",\"Port\":55000}");
}

TEST(LanHostAnnouncementTest, ReadsWhatItWritesWithOrWithoutTheNul) {
  const LanHostAnnouncement ann("Ann \xC5\xBDiga", "10.1.2.3", 55000);
  std::string error;
  // An empty result compares unequal to any announcement, so a refusal fails here and prints the
  // parser's error.
  EXPECT_EQ(LanHostAnnouncement::FromJson(ann.Payload(), error), ann) << error;
  EXPECT_EQ(LanHostAnnouncement::FromJson(ann.ToJson(), error), ann) << error;
  // What follows the NUL is not read.
  EXPECT_EQ(LanHostAnnouncement::FromJson(ann.Payload() + "garbage", error), ann) << error;
}

TEST(LanHostAnnouncementTest, MissingMembersAreEmptyAndOthersIgnoredWrongKindsRefused) {
  struct Case {
    std::string text;
    bool ok;
    LanHostAnnouncement expected;
  };
  // A port must be a whole number that fits 16 bits, so 70000 is refused as 55000.5 is. The last
  // text begins with a NUL: reading stops there, which leaves nothing, as in the empty case before
  // it. Its explicit length of 3 keeps the string from being cut at that NUL.
  const Case cases[] = {
      {"{}", true, {}},
      {R"({"Ip":"10.0.0.2"})", true, {"", "10.0.0.2", 0}},
      {R"({"Port":55000,"Extra":[1,2],"PlayerName":"Bo"})", true, {"Bo", "", 55000}},
      {R"({"PlayerName":null,"Ip":"10.0.0.2","Port":55000})", true, {"", "10.0.0.2", 55000}},
      {R"({"PlayerName":5})", false, {}},
      {R"({"Ip":["10.0.0.2"]})", false, {}},
      {R"({"Port":"55000"})", false, {}},
      {R"({"Port":55000.5})", false, {}},
      {R"({"Port":-1})", false, {}},
      {R"({"Port":70000})", false, {}},
      {"[1,2]", false, {}},
      {"\"text\"", false, {}},
      {"not json at all", false, {}},
      {R"({"PlayerName":"Ann")", false, {}},
      {"", false, {}},
      {std::string("\0{}", 3), false, {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<LanHostAnnouncement> got = LanHostAnnouncement::FromJson(c.text, error);
    EXPECT_EQ(got.has_value(), c.ok) << c.text;
    if (c.ok && got)
      EXPECT_EQ(*got, c.expected) << c.text;
    if (!c.ok)
      EXPECT_FALSE(error.empty()) << c.text;
  }
}

TEST(LanHostAnnouncementTest, ALongNameIsShortenedSoTheAnnouncementFits) {
  const engine::NetworkDiscoverySettings settings;
  // The longest address and port: what is left is the longest name an announcement carries.
  const LanHostAnnouncement longest(std::string(LanHostAnnouncement::kMaxPlayerNameUnits, 'n'),
                                    "255.255.255.255", 65535);
  std::string error;
  // Equality, not "at most": a smaller name limit would fit too, but would shorten names without
  // need.
  EXPECT_EQ(engine::NetworkDiscovery::Encode(settings, longest.Payload(), error).size(),
            engine::NetworkDiscovery::kHeaderBytes + engine::NetworkDiscovery::kMaxPayloadBytes)
      << error;
  // The name starts right after {"PlayerName":" which is 15 characters, and is found there uncut.
  EXPECT_EQ(longest.Payload().find(std::string(LanHostAnnouncement::kMaxPlayerNameUnits, 'n')), 15u);

  // Longer names lose their tail, between whole characters (here two-unit ones).
  std::string emoji;
  for (int i = 0; i < 400; ++i)
    emoji += "\xF0\x9F\x8E\xB3";
  const LanHostAnnouncement shortened(emoji, "255.255.255.255", 65535);
  const std::vector<std::uint8_t> datagram =
      engine::NetworkDiscovery::Encode(settings, shortened.Payload(), error);
  ASSERT_FALSE(datagram.empty()) << error;
  const std::optional<LanHostAnnouncement> back = LanHostAnnouncement::FromJson(shortened.Payload(), error);
  ASSERT_TRUE(back) << error;
  // Each of these characters takes four bytes in UTF-8, so a remainder would mean one was cut in
  // half.
  EXPECT_EQ(back->PlayerName.size() % 4, 0u);
  const std::size_t units = engine::NetworkDiscovery::Utf16Units(back->PlayerName);
  EXPECT_LE(units, LanHostAnnouncement::kMaxPlayerNameUnits);
  // If the limit is odd, a two-unit character cannot use the last unit, so one unit may stay free,
  // but no more.
  EXPECT_GE(units, LanHostAnnouncement::kMaxPlayerNameUnits - 1);
}

}  // namespace
}  // namespace bocce
