// Text lookups: every label, panel and HUD line asks Localization::GetString, so a lookup after
// the table is loaded must stay cheap. Also the cost of the one load at the first lookup.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/SystemLanguage.h"
#include "services/Localization.h"

namespace {

using bocce::Localization;

void LoadShipped(engine::SystemLanguage language) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  Localization::ResetForTesting();
  engine::SetSystemLanguageOverride(language);
  Localization::Load();
}

// One lookup after the load, cycling through all 122 keys.
void BM_GetStringAfterLoad(benchmark::State& state, engine::SystemLanguage language) {
  LoadShipped(language);
  if (Localization::Strings().Size() != Localization::kKeyCount) {
    state.SkipWithError("the shipped table did not load whole");
    return;
  }
  std::int32_t key = 0;
  for (auto _ : state) {
    auto text = Localization::GetString(static_cast<Localization::Keys>(key));
    benchmark::DoNotOptimize(text);
    key = key + 1 == static_cast<std::int32_t>(Localization::kKeyCount) ? 0 : key + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_GetStringAfterLoad, English, engine::SystemLanguage::English);
BENCHMARK_CAPTURE(BM_GetStringAfterLoad, German, engine::SystemLanguage::German);

// The first lookup of a process: read the resource, decode it, parse 122 lines.
void BM_LoadShippedTable(benchmark::State& state, engine::SystemLanguage language) {
  for (auto _ : state) {
    LoadShipped(language);
    benchmark::DoNotOptimize(Localization::Strings().Size());
  }
}
BENCHMARK_CAPTURE(BM_LoadShippedTable, Slovenian, engine::SystemLanguage::Slovenian)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadShippedTable, German, engine::SystemLanguage::German)->Unit(benchmark::kMicrosecond);

}  // namespace
