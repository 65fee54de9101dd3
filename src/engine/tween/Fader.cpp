/*
 * An endless coroutine that steps a fraction to and fro and reports the blended colour.
 */
#include "engine/tween/Fader.h"

#include "engine/tween/TweenClock.h"

namespace engine {

Routine Fader::FadeColor(float timeToFade, Color color1, Color color2,
                         std::function<void(const Color&)> result) {
  float t = 0.0f;
  bool fadingIn = true;
  for (;;) {
    const float step = tween::FrameTime() / timeToFade;
    // With timeToFade 1 and frames of 0.4 s, t goes 0.4, 0.8, 1.2, then back to 0.8.
    t += fadingIn ? step : -step;
    if (result)
      result(Color::Lerp(color1, color2, t));
    if (tween::ReachedOne(t)) {
      fadingIn = false;
    } else if (tween::ReachedZero(t)) {
      fadingIn = true;
    }
    co_await NextFrame();
  }
}

}  // namespace engine
