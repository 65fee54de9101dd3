/*
 * Builds the start, complete and skip events of advertisements and hands them to the analytics
 * service. All three go through Send, so they carry the same rewarded, network and placement
 * parameters and differ only in name and status.
 */
#include "economy/AdAnalytics.h"

#include "engine/services/Analytics.h"

namespace bocce {
namespace {

void Send(std::string_view name, bool rewarded, const std::string& placement,
          std::optional<std::string> status) {
  engine::Analytics::Event e;
  e.name = std::string(name);
  e.parameters.emplace_back(std::string(engine::Analytics::kAdRewarded), rewarded ? "True" : "False");
  e.parameters.emplace_back(std::string(engine::Analytics::kAdNetwork), AdAnalytics::kNetwork);
  e.parameters.emplace_back(std::string(engine::Analytics::kAdPlacement), placement);
  // Without a status the parameter is left out altogether rather than sent empty.
  if (status)
    e.parameters.emplace_back("Status", std::move(*status));
  engine::Analytics::Service().Send(e);
}

}  // namespace

void AdAnalytics::Start(bool rewarded, const std::string& placement, std::optional<std::string> status) {
  Send(engine::Analytics::kAdStart, rewarded, placement, std::move(status));
}

void AdAnalytics::Complete(bool rewarded, const std::string& placement) {
  Send(engine::Analytics::kAdComplete, rewarded, placement, std::nullopt);
}

void AdAnalytics::Skip(bool rewarded, const std::string& placement, AdManager::Result result) {
  Send(engine::Analytics::kAdSkip, rewarded, placement, ResultName(result));
}

// Failed leaves the switch to reach the last return, which also covers a value outside the enum,
// so the result is never an empty name.
std::string AdAnalytics::ResultName(AdManager::Result result) {
  switch (result) {
    case AdManager::Result::Finished:
      return "Finished";
    case AdManager::Result::Skipped:
      return "Skipped";
    case AdManager::Result::Failed:
      break;
  }
  return "Failed";
}

}  // namespace bocce
