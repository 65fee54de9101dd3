#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// What a game and the match-making service's relay say to each other on top of an ordinary ENet
// connection, so that two devices that can only dial out still meet.
//
// Game to relay: the first packet, on the reliable channel, is kRelayHello followed by the seat's
// token (the text the service handed out with the seat). After it every packet is the game's own
// and goes to the other seat unchanged, on the channel it came on. An empty unreliable packet is
// a keep-alive: the relay counts it and forwards nothing.
//
// Relay to game: on the reliable channel every packet starts with one kind byte (kRelayData: the
// other seat's packet follows; kRelayPartnerJoined: the other seat is connected, the connection
// counts from now); on the unreliable channel packets come as the other seat sent them. When the
// relay hangs up it gives one of the kRelayCode values.
inline constexpr std::uint8_t kRelayHello = 0x01;

inline constexpr std::uint8_t kRelayData = 0x00;
inline constexpr std::uint8_t kRelayPartnerJoined = 0x01;

inline constexpr std::uint32_t kRelayCodeBadHello = 0x5201;     // no hello first, or no such seat
inline constexpr std::uint32_t kRelayCodeSeatTaken = 0x5202;    // the seat's token was used already
inline constexpr std::uint32_t kRelayCodeFlood = 0x5203;        // over the seat's rate caps
inline constexpr std::uint32_t kRelayCodeIdle = 0x5204;         // silent for too long
inline constexpr std::uint32_t kRelayCodePartnerLeft = 0x5205;  // the other seat hung up
inline constexpr std::uint32_t kRelayCodeMatchOver = 0x5206;    // the match left or expired

// Tokens are this many hexadecimal characters (128 random bits).
inline constexpr std::size_t kRelayTokenLength = 32;
// How often a game sends its keep-alive while it waits for the other seat.
inline constexpr double kRelayKeepAliveSeconds = 5.0;

}  // namespace engine
