#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

// Makes a number that changes jump out: whenever the text on its object changes (after the first
// frame), the object pops to `Peak` times its size and settles back over `Seconds` of real time.
// Only its look moves: the text itself is whatever its owner set, at once.
class PopOnChange : public Component {
 public:
  static constexpr float kPeak = 1.3f;
  static constexpr float kSeconds = 0.3f;

  // 1 at rest; above 1 during a pop.
  float Factor() const { return factor_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Apply(float factor);

  std::string last_;
  bool started_ = false;
  float elapsed_ = kSeconds;
  float factor_ = 1.0f;
  float restX_ = 1.0f;
  float restY_ = 1.0f;
};

}  // namespace engine
