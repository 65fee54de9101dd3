/*
 * Sends short announcements by UDP broadcast through ENet's socket functions, and receives those
 * of other devices. Both Start methods end the previous role, build a new Impl and install it only
 * once its sockets are open; Stop destroys it and so closes them. Between those calls the owner
 * drives everything through Update, which sends the datagrams prepared at the start or drains the
 * listening socket and passes accepted texts to the handler. Encode and Decode convert between
 * text and datagram without needing a socket.
 */
#include "engine/net/NetworkDiscovery.h"

#include <enet/enet.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/net/RefusalSummary.h"

namespace engine {
namespace {

// The static local runs enet_initialize on the first call and keeps the outcome, so a failure is
// not retried.
bool EnsureEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

// Lowest byte first: 0x1234 in 2 bytes is appended as 34 12. Bits above the requested bytes are
// dropped.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must ensure that at + bytes stays within the span. Each byte is widened to 32 bits
// before the shift, since a shift by 24 on a promoted int could reach the sign bit.
std::uint32_t GetLe(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
  return value;
}

std::string AddressText(const ENetAddress& address) {
  char ip[64] = {};
  if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0)
    return "?";
  return ip;
}

// On success the caller owns the socket; on failure the result is ENET_SOCKET_NULL and error says
// why. Port 0 lets the system pick a free port, which is enough for a socket that only sends.
ENetSocket OpenSocket(const std::string& bindAddress, std::uint16_t port, bool shared, std::string& error) {
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
    error = "'" + bindAddress + "' is not an IPv4 address";
    return ENET_SOCKET_NULL;
  }
  address.port = port;
  ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (socket == ENET_SOCKET_NULL) {
    error = "could not open a UDP socket";
    return socket;
  }
  // With this option a receive on an empty queue returns 0 at once, which ends the loop in
  // Receive. Without it Update would block until a datagram came.
  enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
  // Sending to a broadcast address is refused by the system unless the socket has this option.
  enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
  // Has to be set before the bind, which is where the system checks whether the port may be
  // shared.
  if (shared)
    enet_socket_set_option(socket, ENET_SOCKOPT_REUSEADDR, 1);
  if (enet_socket_bind(socket, &address) != 0) {
    error = "could not bind " + (bindAddress.empty() ? std::string("0.0.0.0") : bindAddress) + ":" +
            std::to_string(port);
    enet_socket_destroy(socket);
    return ENET_SOCKET_NULL;
  }
  return socket;
}

}  // namespace

struct NetworkDiscovery::Impl {
  struct Outgoing {
    ENetSocket socket = ENET_SOCKET_NULL;
    ENetAddress target{};
    std::vector<std::uint8_t> datagram;
  };
  std::vector<Outgoing> outgoing;
  ENetSocket listener = ENET_SOCKET_NULL;
  // True until the first send, so the first Update sends whatever its clock reads.
  bool sendDue = true;
  double nextSend = 0.0;
  // The clock of the Update under way: refusals are summarised per sender and interval.
  double now = 0.0;
  RefusalSummary refusals{"NetworkDiscovery: "};

  ~Impl() {
    // What was only counted is told before listening ends.
    refusals.Flush(std::numeric_limits<double>::infinity());
    // Outgoing does not close its socket itself. This loop also cleans up when StartAsBroadcaster
    // gives up partway and drops its unfinished Impl.
    for (Outgoing& o : outgoing)
      if (o.socket != ENET_SOCKET_NULL)
        enet_socket_destroy(o.socket);
    if (listener != ENET_SOCKET_NULL)
      enet_socket_destroy(listener);
  }
};

NetworkDiscovery::NetworkDiscovery(NetworkDiscoverySettings settings) : settings_(settings) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
NetworkDiscovery::~NetworkDiscovery() = default;

// Code points from 0x10000 up take a surrogate pair, hence two units. Empty text also gives 0, so
// 0 alone does not prove the text invalid.
std::size_t NetworkDiscovery::Utf16Units(std::string_view utf8Text) {
  std::u32string points;
  if (!Utf8::DecodeStrict(utf8Text, points))
    return 0;
  std::size_t units = 0;
  for (char32_t cp : points)
    units += cp >= 0x10000 ? 2 : 1;
  return units;
}

std::vector<std::uint8_t> NetworkDiscovery::Encode(const NetworkDiscoverySettings& settings,
                                                   std::string_view utf8Text, std::string& error) {
  std::u32string points;
  if (!Utf8::DecodeStrict(utf8Text, points)) {
    error = "the announcement is not valid UTF-8";
    return {};
  }
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + 2 * points.size());
  PutLe(out, settings.key, 4);
  PutLe(out, settings.version, 2);
  PutLe(out, settings.subVersion, 2);
  for (char32_t cp : points) {
    if (cp >= 0x10000) {
      // For U+1F600, v is 0xF600: its upper bits give 0xD83D and its lower ten bits 0xDE00.
      const char32_t v = cp - 0x10000;
      PutLe(out, 0xD800 + (v >> 10), 2);
      PutLe(out, 0xDC00 + (v & 0x3FF), 2);
    } else {
      PutLe(out, cp, 2);
    }
  }
  // The limit leaves the header out: at 1024 bytes, 512 units fit and 513 do not.
  if (out.size() - kHeaderBytes > kMaxPayloadBytes) {
    error = "the announcement takes " + std::to_string(out.size() - kHeaderBytes) + " bytes, more than " +
            std::to_string(kMaxPayloadBytes);
    return {};
  }
  return out;
}

NetworkDiscovery::Decoded NetworkDiscovery::Decode(const NetworkDiscoverySettings& settings,
                                                   std::span<const std::uint8_t> datagram) {
  Decoded d;
  // The size test comes first so that the header reads after it stay inside the datagram.
  if (datagram.size() < kHeaderBytes || GetLe(datagram, 0, 4) != settings.key ||
      GetLe(datagram, 4, 2) != settings.version || GetLe(datagram, 6, 2) != settings.subVersion) {
    d.status = DecodeStatus::NotOurs;
    return d;
  }
  const std::size_t bytes = datagram.size() - kHeaderBytes;
  if (bytes > kMaxPayloadBytes) {
    d.status = DecodeStatus::TooLong;
    d.error = "an announcement of " + std::to_string(bytes) + " bytes, more than " +
              std::to_string(kMaxPayloadBytes);
    return d;
  }
  // The loop below reads two bytes at a time and relies on an even count to stay in bounds.
  if (bytes % 2 != 0) {
    d.status = DecodeStatus::BadText;
    d.error = "an announcement of an odd number of bytes";
    return d;
  }
  for (std::size_t i = kHeaderBytes; i < datagram.size(); i += 2) {
    const char32_t unit = GetLe(datagram, i, 2);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate at the very end gets 0 as its partner, which is outside the low range and
      // so is refused by the same test.
      const char32_t low = i + 2 < datagram.size() ? GetLe(datagram, i + 2, 2) : 0;
      if (low < 0xDC00 || low > 0xDFFF) {
        d.status = DecodeStatus::BadText;
        d.error = "an announcement with an unpaired surrogate";
        d.text.clear();
        return d;
      }
      // The inverse of Encode: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is 0x1F600.
      Utf8::Append(d.text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      // Skips the low half; the loop's own step accounts for the high one.
      i += 2;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      d.status = DecodeStatus::BadText;
      d.error = "an announcement with an unpaired surrogate";
      d.text.clear();
      return d;
    } else {
      Utf8::Append(d.text, unit);
    }
  }
  d.status = DecodeStatus::Ok;
  return d;
}

bool NetworkDiscovery::StartAsBroadcaster(std::vector<Announcement> announcements, std::string& error) {
  // Stopping comes before any check, so after a failed start the object has no role at all.
  Stop();
  if (!EnsureEnet()) {
    error = "ENet could not be initialised";
    return false;
  }
  if (announcements.empty()) {
    error = "there is no network to announce on";
    return false;
  }
  auto impl = std::make_unique<Impl>();
  for (const Announcement& a : announcements) {
    Impl::Outgoing o;
    o.datagram = Encode(settings_, a.text, error);
    // Even an empty text encodes to the 8 header bytes, so an empty datagram can only mean
    // failure, with error already set.
    if (o.datagram.empty())
      return false;
    if (enet_address_set_host_ip(&o.target, a.broadcastAddress.c_str()) != 0) {
      error = "'" + a.broadcastAddress + "' is not an IPv4 address";
      return false;
    }
    o.target.port = settings_.port;
    o.socket = OpenSocket(a.sourceAddress, 0, false, error);
    if (o.socket == ENET_SOCKET_NULL)
      return false;
    impl->outgoing.push_back(std::move(o));
  }
  impl_ = std::move(impl);
  return true;
}

bool NetworkDiscovery::StartAsListener(std::string& error) {
  Stop();
  if (!EnsureEnet()) {
    error = "ENet could not be initialised";
    return false;
  }
  auto impl = std::make_unique<Impl>();
  impl->listener = OpenSocket("", settings_.port, true, error);
  if (impl->listener == ENET_SOCKET_NULL)
    return false;
  impl_ = std::move(impl);
  return true;
}

void NetworkDiscovery::Stop() {
  impl_.reset();
}

bool NetworkDiscovery::IsBroadcaster() const {
  return impl_ && !impl_->outgoing.empty();
}

bool NetworkDiscovery::IsListener() const {
  return impl_ && impl_->listener != ENET_SOCKET_NULL;
}

void NetworkDiscovery::Update(double nowSeconds) {
  if (!impl_)
    return;
  impl_->now = nowSeconds;
  impl_->refusals.Flush(nowSeconds);
  if (IsBroadcaster()) {
    if (impl_->sendDue || nowSeconds >= impl_->nextSend) {
      // The next one an interval after the one that was due, so the pace does not drift with the
      // frame rate; after a long stall, an interval from now rather than a burst.
      const double base = impl_->sendDue ? nowSeconds : impl_->nextSend;
      // With an interval of 1 and a send due at 10.0, an Update at 10.3 sets the next to 11.0. An
      // Update at 15.2 would also get 11.0, which is already past, so it takes 16.2 instead.
      impl_->nextSend = base + settings_.intervalSeconds;
      if (impl_->nextSend <= nowSeconds)
        impl_->nextSend = nowSeconds + settings_.intervalSeconds;
      impl_->sendDue = false;
      Send();
    }
  }
  if (IsListener())
    Receive();
}

void NetworkDiscovery::Send() {
  for (Impl::Outgoing& o : impl_->outgoing) {
    ENetBuffer buffer;
    buffer.data = o.datagram.data();
    buffer.dataLength = o.datagram.size();
    // A send that fails is just not counted; the same datagram is tried again at the next
    // interval.
    if (enet_socket_send(o.socket, &o.target, &buffer, 1) > 0)
      ++counters_.sent;
  }
}

void NetworkDiscovery::Receive() {
  // Room for a datagram a little longer than the longest we accept, so that a longer one is seen
  // as too long rather than cut.
  std::uint8_t data[kHeaderBytes + kMaxPayloadBytes + 64];
  // impl_ is tested on every pass because the handler called in the previous one may have run
  // Stop, which destroys the Impl.
  for (int i = 0; i < kMaxReadsPerUpdate && impl_ && impl_->listener != ENET_SOCKET_NULL; ++i) {
    ENetAddress from{};
    ENetBuffer buffer;
    buffer.data = data;
    buffer.dataLength = sizeof data;
    const int got = enet_socket_receive(impl_->listener, &from, &buffer, 1);
    if (got == 0)
      return;
    if (got < 0) {
      // ENet reports a datagram longer than the buffer (and socket errors) this way.
      ++counters_.refused;
      // Every refusal is counted, but Note decides whether this one gets a log line of its own.
      if (impl_->refusals.Note(AddressText(from), impl_->now))
        Log::Warning("NetworkDiscovery: refused an announcement from " + AddressText(from) +
                     " (too long or unreadable)");
      continue;
    }
    const Decoded d = Decode(settings_, std::span<const std::uint8_t>(data, static_cast<std::size_t>(got)));
    if (d.status == DecodeStatus::NotOurs) {
      ++counters_.notOurs;
      continue;
    }
    if (d.status != DecodeStatus::Ok) {
      ++counters_.refused;
      if (impl_->refusals.Note(AddressText(from), impl_->now))
        Log::Warning("NetworkDiscovery: refused " + d.error + " from " + AddressText(from));
      continue;
    }
    ++counters_.accepted;
    // The handler may stop this object (a tap that joins stops listening).
    if (handler_)
      handler_(AddressText(from), d.text);
  }
}

}  // namespace engine
