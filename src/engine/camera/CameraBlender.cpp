/*
 * Mixes an outgoing and a live pose by a time-based weight. Show chooses the outgoing side,
 * restarts the clock and ends in Update, which rereads the cameras that still exist and recomputes
 * the output.
 */
#include "engine/camera/CameraBlender.h"

#include "engine/camera/VirtualCamera.h"

namespace engine {

void CameraBlender::Show(VirtualCamera* camera, const CameraBlend& blend, double now) {
  if (camera == live_.Get() && camera)
    return;
  const bool canBlend = hasOutput_ && !blend.IsCut();
  if (canBlend) {
    if (blending_) {
      from_.Reset();
      fromPose_ = output_;
    } else {
      from_ = live_;
      fromPose_ = hasLivePose_ ? livePose_ : output_;
    }
  } else {
    from_.Reset();
  }
  live_ = camera;
  // The stored pose belongs to the previous camera. After Show with null none replaces it, so
  // Update returns early and the last output stands.
  hasLivePose_ = false;
  blend_ = blend;
  start_ = now;
  blending_ = canBlend;
  weight_ = canBlend ? 0.0f : 1.0f;
  Update(now);
}

void CameraBlender::Update(double now) {
  if (VirtualCamera* live = live_.Get()) {
    livePose_ = live->State();
    hasLivePose_ = true;
  }
  if (!hasLivePose_)
    return;
  if (blending_) {
    if (VirtualCamera* from = from_.Get())
      fromPose_ = from->State();
    weight_ = blend_.Weight(now - start_);
    if (weight_ >= 1.0f) {
      blending_ = false;
      from_.Reset();
    }
  } else {
    weight_ = 1.0f;
  }
  output_ = blending_ ? CameraPose::Lerp(fromPose_, livePose_, weight_) : livePose_;
  hasOutput_ = true;
}

}  // namespace engine
