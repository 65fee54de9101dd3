#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/NetMessage.h"
#include "engine/net/NetTestClasses.h"
#include "engine/net/NetWriter.h"
#include "support/LogCapture.h"

namespace net_test {

using Bytes = std::vector<std::uint8_t>;

inline bool LoggedExactly(const testing_support::LogCapture& log, const std::string& text) {
  for (const auto& e : log.Entries()) {
    if (e.text == text)
      return true;
  }
  return false;
}

inline Bytes Encoded(const engine::NetMessage::Body& body) {
  engine::NetWriter w;
  engine::NetMessage::Encode(body, w);
  return w.Bytes();
}

// A command or rpc message with arguments written by `args`.
template <class M>
Bytes CallBytes(engine::NetId netId, std::uint32_t callId,
                const std::function<void(engine::NetWriter&)>& args, std::uint32_t component = 0) {
  engine::NetWriter a;
  if (args)
    args(a);
  M m;
  m.netId = netId;
  m.component = component;
  m.callId = callId;
  m.arguments = a.View();
  return Encoded(m);
}

inline void ExpectSameBits(const glm::vec3& a, const glm::vec3& b) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(b[i])) << "component " << i;
  }
}

// Calls whose arguments reach the ends of every kind: extreme ints, the longest packed uint,
// strings empty, multilingual, with a NUL inside and at the length limit, vectors with -0,
// denormals and huge values, and an enum value outside its names.
inline std::vector<EveryKind> EveryKindCases() {
  std::string atLimit;
  for (int i = 0; i < 2048; ++i)
    atLimit += "\xC3\xA9";
  return {
      {0, PackedUInt{0}, false, "", {0.0f, 0.0f, 0.0f}, TestSide::None},
      {-1, PackedUInt{127}, true, "plain", {1.0f, -2.0f, 0.5f}, TestSide::Server},
      {std::numeric_limits<std::int32_t>::min(),
       PackedUInt{128},
       false,
       "Gr\xC3\xBC\xC3\x9F"
       "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xAF",
       {-0.0f, 1e-38f, 3.4e38f},
       TestSide::Client},
      {std::numeric_limits<std::int32_t>::max(),
       PackedUInt{0xFFFFFFFFu},
       true,
       atLimit,
       {-7.25f, 0.1f, 6.7f},
       static_cast<TestSide>(-5)},
      {-123456789,
       PackedUInt{16384},
       false,
       std::string("nul\0inside", 10),
       {1e-45f, -1e-45f, -0.0f},
       TestSide::None},
  };
}

inline void ExpectSameCalls(const std::vector<EveryKind>& got, const std::vector<EveryKind>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << "call " << i;
    ExpectSameBits(got[i].vector, want[i].vector);
  }
}

}  // namespace net_test
