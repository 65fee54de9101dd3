// ResetProcessState() puts back what a run leaves in the process: every single-instance service
// of the declared list can be had again after the runtime that held it was destroyed, a
// published scene component is forgotten, the platform services are the defaults again, and
// the game's statics read as at the start of the process. Each row sets its state away from the
// default, checks that it took, resets, and checks the default.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "engine/core/DateTime.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/CurlHttpClient.h"
#include "engine/services/GameServices.h"
#include "engine/services/HttpClient.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/LocalPurchaseService.h"
#include "engine/services/LocalSecureStore.h"
#include "engine/services/MemoryAnalytics.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/SecureStore.h"
#include "match/Autoplay.h"
#include "match/hud/ButtonReward.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"
#include "services/SceneFader.h"

namespace bocce {
namespace {

// The lambda has no parameter that names T, so ForEach has to pass the type as an explicit
// template argument. A service added to the list is covered here without an edit. A failed ASSERT
// returns from the lambda alone, so the services after it still get their turn.
TEST(ProcessState, EverySingleInstanceServiceIsMadeAgainAfterItsRuntimeWasDestroyed) {
  SingleInstanceServices::ForEach([]<class T>() {
    SCOPED_TRACE(engine::TypeName<T>());
    T* first = nullptr;
    {
      // The inner scope ends this runtime before the next one is built, so the two are not alive
      // together.
      engine::Runtime runtime;
      first = T::Instance();
      ASSERT_NE(first, nullptr);
    }
    // Destroying the runtime destroyed the service: the process counts as quitting.
    ASSERT_TRUE(engine::Singleton<T>::IsQuitting());
    // The new runtime exists before the reset. The refusal checked below therefore comes from the
    // quitting mark and not from the lack of a runtime that could hold the service.
    engine::Runtime next;
    EXPECT_EQ(T::Instance(), nullptr) << "refused while quitting";
    // Called while `next` is alive: the reset must lift the mark and leave that runtime able to
    // hold a new instance.
    ResetProcessState();
    EXPECT_FALSE(engine::Singleton<T>::IsQuitting());
    EXPECT_NE(T::Instance(), nullptr) << "made again in the new runtime";
  });
}

// The request lives in the runtime that holds the service: the next runtime starts without it.
TEST(ProcessState, AStoreRequestDoesNotReachTheNextRuntime) {
  {
    engine::Runtime runtime;
    StoreOpening::Instance()->SetShowProducts(true);
  }
  // Here the reset runs between the two runtimes, while the first test runs it inside the second.
  // Both orders have to leave the service usable.
  ResetProcessState();
  engine::Runtime next;
  // ASSERT rather than EXPECT, because the next line dereferences the instance.
  ASSERT_NE(StoreOpening::Instance(), nullptr);
  EXPECT_FALSE(StoreOpening::Instance()->ShowProducts());
}

TEST(ProcessState, APublishedSceneComponentIsForgotten) {
  engine::Runtime runtime;
  engine::SceneObject& object = runtime.CreateObject("Store camera");
  auto& controller = object.AddComponent<CameraStoreStateController>();
  ASSERT_EQ(CameraStoreStateController::Instance(), &controller);
  // The object and its component are still alive in `runtime` at this point, so a null Instance()
  // afterwards is the work of the reset and not of the component's destruction.
  ResetProcessState();
  EXPECT_EQ(CameraStoreStateController::Instance(), nullptr);
}

// Stand-ins of the tests' own types; after the reset none of them is served.
struct StandInAds final : engine::AdService {
  // The rows look at the type of the installed service and not at its answers, so the overrides do
  // as little as the interface allows. Show drops its callback without calling it.
  bool IsReady(const std::string&) override { return false; }
  void Show(const std::string&, std::function<void(ShowResult)>) override {}
};
struct StandInPurchases final : engine::PurchaseService {
  // The listener is neither kept nor called, so nothing that happens after the install can reach
  // it.
  void Initialize(const std::vector<std::string>&, Listener*) override {}
  std::vector<Product> Products() const override { return {}; }
  void InitiatePurchase(const std::string&) override {}
  void ConfirmPendingPurchase(const std::string&) override {}
};
struct StandInStore final : engine::SecureStore {
  // Nothing is kept: a read finds no value and a write reports failure.
  std::optional<std::string> Get(const std::string&) override { return std::nullopt; }
  bool Set(const std::string&, const std::string&) override { return false; }
};
struct StandInHttp final : engine::HttpClient {
  engine::HttpResponse Get(const std::string&, const engine::HttpRequestOptions&) override { return {}; }
};
// The default game services are the desktop's.
std::unique_ptr<engine::GameServices> AndroidGames() {
  // The row recognises these services by their platform, so this one option is all that has to
  // differ.
  engine::LocalGameServices::Options options;
  options.platform = engine::GameServices::Platform::Android;
  return std::make_unique<engine::LocalGameServices>(options);
}

// One piece of process state, with the way to change it and the way to recognise its default. The
// name goes into the trace of a failure.
struct Row {
  const char* name;
  // Has to leave a state for which isDefault gives false, or the row would prove nothing about the
  // reset.
  std::function<void()> set;
  // True when the state is the one a fresh process has.
  std::function<bool()> isDefault;
};

// The test calls this twice, before and after the reset. The rows hold functions and no saved
// values, so the second list reads the state as it is then.
std::vector<Row> Rows() {
  // Static, so the clock row's lambdas can use it without a capture. The date lies in the past, so
  // a running clock does not give the same value.
  static const engine::DateTime kFixed = engine::DateTime::FromDate(2001, 2, 3);
  // Most services are recognised by a dynamic_cast, which gives null for another type. Analytics
  // is asked the other way round: its row passes once the MemoryAnalytics is gone, whatever type
  // took its place. The localization row sets its state by reading one text, since that read is
  // what loads the table.
  return {
      {"ad service", [] { engine::AdService::Install(std::make_unique<StandInAds>()); },
       [] { return dynamic_cast<engine::LocalAdService*>(&engine::AdService::Service()) != nullptr; }},
      {"analytics", [] { engine::Analytics::Install(std::make_unique<engine::MemoryAnalytics>()); },
       [] { return dynamic_cast<engine::MemoryAnalytics*>(&engine::Analytics::Service()) == nullptr; }},
      {"game services", [] { engine::GameServices::Install(AndroidGames()); },
       [] {
         return engine::GameServices::Service().GetPlatform() == engine::GameServices::Platform::Desktop;
       }},
      {"purchase service", [] { engine::PurchaseService::Install(std::make_unique<StandInPurchases>()); },
       [] {
         return dynamic_cast<engine::LocalPurchaseService*>(&engine::PurchaseService::Service()) != nullptr;
       }},
      {"secure store", [] { engine::SecureStore::Install(std::make_unique<StandInStore>()); },
       [] { return dynamic_cast<engine::LocalSecureStore*>(&engine::SecureStore::Service()) != nullptr; }},
      {"HTTP client", [] { engine::HttpClient::Install(std::make_shared<StandInHttp>()); },
       [] { return dynamic_cast<engine::CurlHttpClient*>(engine::HttpClient::Service().get()) != nullptr; }},
      {"main-thread queue", [] { engine::MainThread::Post([] {}); },
       [] { return engine::MainThread::PendingCount() == 0; }},
      {"clock", [] { engine::DateTime::SetNowForTesting(kFixed); },
       [] { return engine::DateTime::Now() != kFixed; }},
      {"profile", [] { Settings::Data().PlayerName = "Zed"; },
       [] { return Settings::Data().PlayerName == Settings::SaveData().PlayerName; }},
      {"match score", [] { ScoreManager::SetPoints(42); }, [] { return ScoreManager::Points() == 0; }},
      {"localization", [] { Localization::GetString(Localization::Keys::PanelMessage_Caption_Internet); },
       [] { return !Localization::Loaded(); }},
      {"host query", [] { LocalPlayerRole::SetHostQuery([] { return false; }); },
       [] { return LocalPlayerRole::IsHost(); }},
      {"autoplay", [] { Autoplay::SetEnabled(true); }, [] { return !Autoplay::Enabled(); }},
      {"court sides", [] { PlayGround::FlipSides(); }, [] { return !PlayGround::SidesFlipped(); }},
      {"scene fader", [] { SceneFader::SetGameJustStarted(false); },
       [] { return SceneFader::GameJustStarted(); }},
      {"HUD names", [] { HUD::SetNameMe("Zed"); }, [] { return HUD::NameMe().empty(); }},
      {"reward button", [] { ButtonReward::SetRequired(); },
       [] { return !ButtonReward::Required().has_value(); }},
      {"match-making port", [] { MatchMaker::SetPort(1234); },
       [] { return MatchMaker::Port() == MatchMaker::kDefaultPort; }},
      {"match-making service", [] { MatchMaker::SetServiceUrl("http://127.0.0.1:1"); },
       [] { return MatchMaker::ServiceUrl() == MatchMaker::kDefaultServiceUrl; }},
  };
}

// All rows are set before the single reset, so one call has to put back everything at once.
TEST(ProcessState, EveryStaticIsBackAtItsDefault) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    // Also catches a row that disturbs another: by the time a later row is asked, the earlier ones
    // have already been set.
    ASSERT_TRUE(row.isDefault()) << "a fresh test starts from the defaults";
    row.set();
    // Without this a row whose set had no effect would pass the last loop even if the reset
    // skipped its state.
    ASSERT_FALSE(row.isDefault()) << "the row changes what it checks";
  }
  ResetProcessState();
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    // EXPECT keeps the loop going, so one run names every state that was not put back.
    EXPECT_TRUE(row.isDefault());
  }
}

}  // namespace
}  // namespace bocce
