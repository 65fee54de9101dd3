#pragma once

#include <cstdint>

namespace engine {

// How badly a NetSimulator treats the packets it sends. Times are seconds of the simulator's
// clock; chances are 0..1 per packet.
struct NetSimulatorSettings {
  double latency = 0.0;      // added to every packet
  double jitter = 0.0;       // a further uniform 0..jitter, drawn per packet (reorders by itself)
  double loss = 0.0;         // chance that a packet is lost on the way, see NetSimulator
  double duplicate = 0.0;    // chance that a packet arrives a second time
  double reorder = 0.0;      // chance that a packet is held back behind later ones
  double resendDelay = 0.2;  // how much later a lost reliable packet arrives, per loss
  std::uint64_t seed = 1;
};

}  // namespace engine
