/*
 * Builds a level event from the current map template, the shared mode fields and the caller's own,
 * in that order, and sends it. Without a GameManager the event still goes out, with an empty level
 * name and no mode fields.
 */
#include "match/MatchAnalytics.h"

#include "engine/services/Analytics.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

std::string Flag(bool value) {
  return value ? "True" : "False";
}

}  // namespace

MatchAnalytics::Fields MatchAnalytics::SharedFields() {
  const GameManager* gm = GameManager::Instance();
  if (!gm)
    return {};
  return {{"Is MP", Flag(gm->IsMp())},
          {"Is global MP", Flag(gm->IsGlobalMp())},
          {"Is fake MP", Flag(gm->IsFakeMp())},
          {"Difficulty", std::string(GameManager::DifficultyName(gm->DifficultyLevel()))}};
}

void MatchAnalytics::SendLevelEvent(std::string_view event, Fields extra) {
  const GameManager* gm = GameManager::Instance();
  engine::Analytics::Event e;
  e.name = std::string(event);
  e.parameters.emplace_back(std::string(engine::Analytics::kLevelName),
                            gm ? gm->CurrentBocceMapTemplate() : "");
  // Fields are appended without checking for duplicates, so an extra field named like a shared one
  // is sent beside it.
  for (auto& field : SharedFields())
    e.parameters.push_back(std::move(field));
  for (auto& field : extra)
    e.parameters.push_back(std::move(field));
  engine::Analytics::Service().Send(e);
}

}  // namespace bocce
