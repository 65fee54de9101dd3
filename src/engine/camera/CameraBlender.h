#pragma once

#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Ref.h"

namespace engine {

class VirtualCamera;

// The output of one real camera: the live virtual camera, and while a blend runs, the mix of the
// outgoing view and the live one.
//
// A blend started when no other runs mixes from the outgoing virtual camera as it keeps moving
// (its pose is read every frame; if it is destroyed its last pose stays). A blend started while
// another runs starts from the mixed pose of that moment, frozen, so the view never jumps.
// Blend time is game time measured from the moment of the request: a request made during frame
// N's Update shows weight 0 in frame N's rig pass, and weight curve(k dt / T) k frames later.
class CameraBlender {
 public:
  // Shows `camera` from now on, blending from the current output unless `blend` is a cut.
  void Show(VirtualCamera* camera, const CameraBlend& blend, double now);
  // Recomputes the output; `now` is the frame's game time.
  void Update(double now);

  VirtualCamera* Live() const { return live_.Get(); }
  VirtualCamera* Outgoing() const { return blending_ ? from_.Get() : nullptr; }
  bool IsBlending() const { return blending_; }
  // The live camera's weight in the output: 1 when no blend runs.
  float Weight() const { return weight_; }
  const CameraBlend& CurrentBlend() const { return blend_; }
  // False until a camera has been shown and its pose read.
  bool HasOutput() const { return hasOutput_; }
  const CameraPose& Output() const { return output_; }

 private:
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;
  CameraPose livePose_;
  CameraPose fromPose_;
  CameraPose output_;
  CameraBlend blend_ = CameraBlend::Cut();
  double start_ = 0.0;
  float weight_ = 1.0f;
  bool blending_ = false;
  bool hasOutput_ = false;
  bool hasLivePose_ = false;
};

}  // namespace engine
