#pragma once

namespace bocce {

// The kind of game chosen in the menu. Exactly one holds at a time; before any choice, and after
// the tutorial ends, it is SinglePlayer.
enum class GameMode {
  // Against the computer at a chosen difficulty, on this device.
  SinglePlayer,
  // Two devices on the same local network: one hosts, the other joins through discovery.
  Lan,
  // Two devices paired by the match-making service.
  Online,
  // Against the computer shown as an online opponent, when the service found no one.
  FakeOnline,
  // The guided first match against the computer.
  Tutorial,
};

}  // namespace bocce
