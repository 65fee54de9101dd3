/*
 * Separates asking for a scene from switching to it. LoadScene and LoadSceneAsync only record the
 * request, and ProcessPending acts on it at the start of a frame; LoadSceneNow switches at once
 * and drops a request made by LoadScene. Every route ends in Activate, which clears old objects,
 * runs the builder, wakes the new roots and only then emits the change.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace engine {

void SceneManager::Register(std::string name, Builder build, std::vector<std::string> preload) {
  definitions_[std::move(name)] = Definition{std::move(build), std::move(preload)};
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return false;
  }
  pending_ = name;
  return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  if (!Has(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return false;
  }
  pending_.reset();
  Activate(name);
  return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!Has(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return nullptr;
  }
  if (async_)
    Log::Warning("Scene '" + async_->SceneName() + "' was still loading; '" + name + "' replaces it.");
  async_ = std::make_shared<AsyncSceneLoad>(name);
  return async_;
}

void SceneManager::ProcessPending() {
  if (pending_) {
    // Copied before the reset, since Activate takes a reference. With pending_ already empty, a
    // LoadScene call made by the builder stays queued for the next frame.
    const std::string name = *pending_;
    pending_.reset();
    Activate(name);
  }
  if (!async_)
    return;
  const auto& preload = definitions_.at(async_->SceneName()).preload;
  if (async_->nextResource < preload.size()) {
    Resources::Preload(preload[async_->nextResource]);
    ++async_->nextResource;
  }
  // As with any loader, the last tenth of the bar is the activation itself.
  const float read =
      preload.empty() ? 1.0f : static_cast<float>(async_->nextResource) / static_cast<float>(preload.size());
  // One resource is read per call, so with four of them the first call gives 0.9 * 1/4 = 0.225.
  async_->SetProgress(0.9f * read);
  if (async_->nextResource >= preload.size() && async_->AllowSceneActivation()) {
    // Taken out of async_ first, so that a background load started during activation is not
    // overwritten.
    auto load = std::move(async_);
    async_.reset();
    Activate(load->SceneName());
    load->MarkDone();
  }
}

void SceneManager::Activate(const std::string& name) {
  const Scene old = active_;
  runtime_.DestroySceneObjects();
  if (!runtime_.InFrame())
    runtime_.CollectGarbage();
  active_ = Scene{name, ++lastHandle_};
  Log::Debug("Scene '" + name + "' loading.");
  // Roots that survived the clearing are remembered, so only newly built ones are woken.
  std::vector<SceneObject*> rootsBefore = runtime_.RootObjects();
  {
    Runtime::BuildScope scope(runtime_);
    definitions_.at(name).build(runtime_);
  }
  for (SceneObject* root : runtime_.RootObjects()) {
    if (std::find(rootsBefore.begin(), rootsBefore.end(), root) == rootsBefore.end())
      runtime_.Wake(*root);
  }
  activeSceneChanged_.Emit(old, active_);
}

}  // namespace engine
