/*
 * Makes, hashes and checks the secret that claims a seat. Make hands out the plain token,
 * WellFormed screens what comes back, and Digest turns it into the key for looking up the seat.
 */
#include "matchmaker/SeatToken.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "engine/net/RelayProtocol.h"

namespace matchmaker {

namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // High half first, so 0xaf becomes "af" and two characters stand for each byte.
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return text;
}

}  // namespace

std::string SeatToken::Make() {
  std::array<std::uint8_t, engine::kRelayTokenLength / 2> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked for, so the loop continues behind those already
    // filled.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0)
      throw std::runtime_error("the kernel's random source failed");
    filled += static_cast<std::size_t>(got);
  }
  return Hex(bytes.data(), bytes.size());
}

std::string SeatToken::Digest(std::string_view token) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  // The hash covers the token's text, not the bytes it encodes, so the same token in upper case
  // would give another digest.
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
  return Hex(digest.data(), digest.size());
}

bool SeatToken::WellFormed(std::string_view token) {
  if (token.size() != engine::kRelayTokenLength)
    return false;
  for (const char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  return true;
}

}  // namespace matchmaker
