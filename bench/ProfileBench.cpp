// Saving and loading the profile file, the way the game does after every change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "economy/BallCharacteristics.h"
#include "economy/NrbfReader.h"
#include "economy/NrbfWriter.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/FileStore.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A profile that owns every one of the 22 ball sets.
void FillProfile() {
  bocce::Settings::ResetForTesting();
  auto& d = bocce::Settings::Data();
  d.PlayerName = "Benchmark Player";
  d.SetPointsCoins(123456, 7890);
  for (const auto* set : bocce::BallCharacteristics::GetList(false, false))
    d.AddBallInfo(set->Id());
}

class ProfileFolder {
 public:
  ProfileFolder() : dir_(fs::temp_directory_path() / ("bocce-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    engine::DataDirectory::Set(dir_);
    engine::Log::SetLevel(engine::LogLevel::Warning);
  }
  ~ProfileFolder() {
    engine::DataDirectory::Clear();
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

// Settings::Save(false) then Settings::Load(): encode, atomic write with fsync, read, decode.
void BM_ProfileSaveAndLoad(benchmark::State& state) {
  ProfileFolder folder;
  FillProfile();
  for (auto _ : state) {
    bocce::Settings::Save(false);
    bocce::Settings::Load();
  }
  state.counters["entries"] = static_cast<double>(bocce::Settings::Data().BallInfos.size());
}
BENCHMARK(BM_ProfileSaveAndLoad)->Unit(benchmark::kMicrosecond);

// The codec alone, without the disk.
void BM_ProfileEncodeAndDecode(benchmark::State& state) {
  FillProfile();
  const bocce::ProfileRecord record = bocce::Settings::Data().ToRecord();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto written = bocce::NrbfWriter().Write(record);
    auto read = bocce::NrbfReader::Read(written.Bytes);
    benchmark::DoNotOptimize(read);
    bytes = written.Bytes.size();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileEncodeAndDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
