/*
 * Turns the profile held in memory into indented JSON text. Dump fills an ordered object, so the
 * keys come out in the order they are assigned here, and passes each time through Time, which
 * gives it as text, kind and raw ticks. It only reads the profile and writes no file.
 */
#include "economy/ProfileJson.h"

#include <nlohmann/json.hpp>

namespace bocce {
namespace {

nlohmann::ordered_json Time(const engine::DateTime& t) {
  // Indexed by the numeric value of the kind, so value 1 gives utc.
  static constexpr const char* kKinds[] = {"unspecified", "utc", "local"};
  return {
      {"time", t.ToIsoString()}, {"kind", kKinds[static_cast<int>(t.GetKind()) % 3]}, {"ticks", t.Ticks()}};
}

}  // namespace

std::string ProfileJson::Dump(const Settings::SaveData& d) {
  nlohmann::ordered_json j;
  j["PlayerName"] = d.PlayerName;
  j["IsPlayerFemale"] = d.IsPlayerFemale;
  j["Aim3DEnabled"] = d.Aim3DEnabled;
  j["PlaySound"] = d.PlaySound;
  j["PlayMusic"] = d.PlayMusic;
  j["GamesWon"] = d.GamesWon;
  j["GamesLost"] = d.GamesLost;
  j["AdsCoinsLastCollectedTime"] = Time(d.AdsCoinsLastCollectedTime);
  j["AdsLastWatchedTime"] = Time(d.AdsLastWatchedTime);
  j["DailyLoginRewardLastCollectedTime"] = Time(d.DailyLoginRewardLastCollectedTime);
  j["GraphicsQuality"] = d.GraphicsQuality;
  j["UserRatedApp"] = d.UserRatedApp;
  j["UserRatedLastAsked"] = Time(d.UserRatedLastAsked);
  j["TutorialCompleted"] = d.TutorialCompleted;
  // Made an array up front so that a profile without balls dumps as [] and not as null.
  nlohmann::ordered_json balls = nlohmann::ordered_json::array();
  for (const auto& b : d.BallInfos)
    balls.push_back({{"Id", b.Id}, {"Unlocked", b.Unlocked}});
  j["BallInfos"] = balls;
  j["Points"] = d.GetPoints();
  j["Coins"] = d.GetCoins();
  j["pointsToSync"] = d.GetPointsToSync();
  j["coinsToSync"] = d.GetCoinsToSync();
  // Names come from the player and from files: never let a bad byte stop the dump.
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace bocce
