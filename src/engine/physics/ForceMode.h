#pragma once

namespace engine {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step: dv = F / m * dt
  Acceleration,    // m/s^2, over the next step whatever the mass: dv = a * dt
  Impulse,         // newton-seconds, at once: dv = J / m
  VelocityChange,  // m/s, at once whatever the mass: dv = v
};

}  // namespace engine
