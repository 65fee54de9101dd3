// ENet's platform layer in a browser, in place of its unix.c (scripts/build-web-deps.sh leaves
// that file out of the browser's libenet.a). A page can open no UDP socket: every socket call
// fails as a socket layer refuses, so hosting, joining, the relay and the LAN announcer fail with
// their ordinary errors ("cannot listen", "no route") and the game carries on. Time and address
// text work as on the desktop: the replication layer's timers and logs use them.

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

enet_uint32 gTimeBase = 0;

enet_uint32 MillisecondsNow() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<enet_uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

extern "C" {

int enet_initialize(void) {
  return 0;
}

void enet_deinitialize(void) {}

enet_uint32 enet_host_random_seed(void) {
  return MillisecondsNow();
}

enet_uint32 enet_time_get(void) {
  return MillisecondsNow() - gTimeBase;
}

void enet_time_set(enet_uint32 newTimeBase) {
  gTimeBase = MillisecondsNow() - newTimeBase;
}

int enet_address_set_host_ip(ENetAddress* address, const char* name) {
  in_addr parsed{};
  if (inet_pton(AF_INET, name, &parsed) != 1)
    return -1;
  address->host = parsed.s_addr;
  return 0;
}

// No name service for a page: only dotted addresses.
int enet_address_set_host(ENetAddress* address, const char* name) {
  return enet_address_set_host_ip(address, name);
}

int enet_address_get_host_ip(const ENetAddress* address, char* name, size_t nameLength) {
  in_addr raw{};
  raw.s_addr = address->host;
  return inet_ntop(AF_INET, &raw, name, static_cast<socklen_t>(nameLength)) ? 0 : -1;
}

int enet_address_get_host(const ENetAddress* address, char* name, size_t nameLength) {
  return enet_address_get_host_ip(address, name, nameLength);
}

ENetSocket enet_socket_create(ENetSocketType) {
  return ENET_SOCKET_NULL;
}

int enet_socket_bind(ENetSocket, const ENetAddress*) {
  return -1;
}

int enet_socket_get_address(ENetSocket, ENetAddress*) {
  return -1;
}

int enet_socket_listen(ENetSocket, int) {
  return -1;
}

ENetSocket enet_socket_accept(ENetSocket, ENetAddress*) {
  return ENET_SOCKET_NULL;
}

int enet_socket_connect(ENetSocket, const ENetAddress*) {
  return -1;
}

int enet_socket_send(ENetSocket, const ENetAddress*, const ENetBuffer*, size_t) {
  return -1;
}

int enet_socket_receive(ENetSocket, ENetAddress*, ENetBuffer*, size_t) {
  return -1;
}

int enet_socket_wait(ENetSocket, enet_uint32*, enet_uint32) {
  return -1;
}

int enet_socket_set_option(ENetSocket, ENetSocketOption, int) {
  return -1;
}

int enet_socket_get_option(ENetSocket, ENetSocketOption, int*) {
  return -1;
}

int enet_socket_shutdown(ENetSocket, ENetSocketShutdown) {
  return -1;
}

void enet_socket_destroy(ENetSocket) {}

int enet_socketset_select(ENetSocket, ENetSocketSet*, ENetSocketSet*, enet_uint32) {
  return -1;
}

}  // extern "C"
