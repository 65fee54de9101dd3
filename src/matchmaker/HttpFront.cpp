/*
 * Serves HTTP/1.1 over IPv4 with epoll loops, each on its own thread, and a pool of workers for
 * the handler. A connection stays with the loop that accepted it and goes from Reading through
 * Working to Writing, then back to Reading or on to Lingering. While the server runs, only that
 * loop's thread touches it: workers get a job holding the request and return the response through
 * the loop's done list and eventfd. The connection counts are shared by the loops under
 * capsMutex_. Listen must succeed before Start.
 */
#include "matchmaker/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace matchmaker {

namespace {

// These tags share the epoll data field with connection ids, so no connection may be given either
// number.
constexpr std::uint64_t kListenTag = 0;
constexpr std::uint64_t kWakeTag = 1;
// What one read takes; a connection never holds more unread input than this (a client that
// pipelines more waits in its socket buffer, not in ours).
constexpr std::size_t kReadBytes = 16 * 1024;
// After a refusal the rest of what the client is sending is read and dropped for a moment, so
// that the answer reaches it before the close (closing on unread bytes would reset the
// connection and lose the answer); never longer than this, nor more than this many bytes.
constexpr double kLingerSeconds = 1.0;
constexpr std::size_t kLingerBytes = 1024 * 1024;

// A steady clock, so that setting the system's time neither expires deadlines nor stretches them.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 417:
      return "Expectation Failed";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Status";
  }
}

// Content-Length tells the client where the body ends, which it needs to find the next answer on a
// kept connection.
std::string Written(const HttpResponse& response, bool keepAlive) {
  std::string out =
      "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(response.body.size()) +
      "\r\n";
  if (response.retryAfterSeconds > 0)
    out += "Retry-After: " + std::to_string(response.retryAfterSeconds) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  out += response.body;
  return out;
}

// Quotes and backslashes are left out instead of escaped, so a reason cannot end the JSON string
// early.
std::string ErrorBody(const std::string& reason) {
  std::string body = R"({"error":")";
  for (const char c : reason)
    if (c != '"' && c != '\\')
      body += c;
  return body + "\"}";
}

}  // namespace

HttpFront::HttpFront(Limits limits, Handler handler) : limits_(limits), handler_(std::move(handler)) {}

HttpFront::~HttpFront() {
  // The threads use the descriptors closed below, so they have to be joined first.
  Stop();
  if (listenFd_ >= 0)
    ::close(listenFd_);
  for (const auto& loop : loops_) {
    if (loop->epollFd >= 0)
      ::close(loop->epollFd);
    if (loop->wakeFd >= 0)
      ::close(loop->wakeFd);
  }
}

bool HttpFront::Listen(const std::string& address, std::uint16_t port, std::string& error) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  // Only a numeric address passes; a host name is refused here, before any socket is opened.
  if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    return false;
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      ::listen(listenFd_, limits_.backlog) != 0) {
    error = "could not listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    return false;
  }
  socklen_t length = sizeof where;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&where), &length);
  // Read back from the socket because port 0 asks the system to choose one.
  port_ = ntohs(where.sin_port);
  std::size_t loops = limits_.loops;
  // The core count may be reported as 0, which the clamp raises to 1; a machine with 16 cores gets
  // 4 loops.
  if (loops == 0)
    loops = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  for (std::size_t i = 0; i < loops; ++i) {
    auto loop = std::make_unique<Loop>();
    loop->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    loop->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Every loop waits on the one listening socket; EPOLLEXCLUSIVE wakes one of them a time.
    epoll_event listenEvent{EPOLLIN | EPOLLEXCLUSIVE, {.u64 = kListenTag}};
    epoll_event wakeEvent{EPOLLIN, {.u64 = kWakeTag}};
    ::epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, listenFd_, &listenEvent);
    ::epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, loop->wakeFd, &wakeEvent);
    loops_.push_back(std::move(loop));
  }
  return true;
}

void HttpFront::Start() {
  // Set before any thread starts, since loops and workers return as soon as they find it false.
  running_ = true;
  std::size_t workers = limits_.workers;
  if (workers == 0)
    workers = 2 * std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t i = 0; i < workers; ++i)
    workers_.emplace_back([this] { RunWorker(); });
  for (const auto& loop : loops_)
    loop->thread = std::thread([this, &loop = *loop] { RunLoop(loop); });
}

void HttpFront::Stop() {
  // The exchange lets one call do the work; a later one, such as the destructor's after an
  // explicit Stop, returns here.
  if (!running_.exchange(false))
    return;
  const std::uint64_t one = 1;
  for (const auto& loop : loops_) {
    [[maybe_unused]] const ssize_t wrote = ::write(loop->wakeFd, &one, sizeof one);
  }
  jobsReady_.notify_all();
  for (const auto& loop : loops_)
    if (loop->thread.joinable())
      loop->thread.join();
  for (std::thread& worker : workers_)
    worker.join();
  workers_.clear();
  // Close erases from this map, so the first entry is fetched afresh each time instead of
  // iterating over it.
  for (const auto& loop : loops_)
    while (!loop->connections.empty())
      Close(*loop, loop->connections.begin()->first);
}

void HttpFront::RunLoop(Loop& loop) {
  epoll_event events[256];
  double lastSweep = Now();
  while (running_.load()) {
    // The 100 ms limit keeps deadlines checked when no event arrives. A failed wait returns -1,
    // and the event loop below is then skipped.
    const int count = ::epoll_wait(loop.epollFd, events, 256, 100);
    for (int i = 0; i < count; ++i) {
      const std::uint64_t id = events[i].data.u64;
      if (id == kListenTag) {
        AcceptAll(loop);
        continue;
      }
      if (id == kWakeTag) {
        // Reading resets the eventfd, which would otherwise stay ready and wake the loop again at
        // once. Several wakes can merge into one read, so the whole done list is taken each time.
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t got = ::read(loop.wakeFd, &value, sizeof value);
        TakeFinishedJobs(loop);
        continue;
      }
      // An earlier wake event in the same batch may have closed this connection while sending its
      // answer. Looking it up by id catches that, where a pointer would dangle and a descriptor
      // number could already belong to another client.
      const auto it = loop.connections.find(id);
      if (it == loop.connections.end())
        continue;
      Connection& connection = *it->second;
      // A client gone while its request is worked on: nothing is watched then but a hang-up.
      if (connection.phase == Phase::Working && events[i].events & (EPOLLHUP | EPOLLERR))
        Close(*connection.loop, id);
      else if (events[i].events & EPOLLOUT && connection.phase == Phase::Writing)
        OnWritable(id, connection);
      else if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
        OnReadable(id, connection);
    }
    // The sweep walks all of the loop's connections, so a busy loop runs it at most once every 50
    // ms.
    if (Now() - lastSweep >= 0.05) {
      ExpireDeadlines(loop);
      lastSweep = Now();
    }
  }
}

void HttpFront::AcceptAll(Loop& loop) {
  while (true) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd =
        ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      return;  // EAGAIN, or out of descriptors: the rest wait in the backlog
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    {
      // Both caps are checked and counted under one lock, so two loops accepting at the same
      // moment cannot both take the last place.
      std::lock_guard lock(capsMutex_);
      std::size_t& fromThere = perAddress_[text];
      if (open_.load() >= limits_.maxConnections || fromThere >= limits_.maxConnectionsPerAddress) {
        // The lookup above creates an entry at zero. Removing it again keeps refused addresses
        // from piling up in the map.
        if (fromThere == 0)
          perAddress_.erase(text);
        ::close(fd);
        ++stats_.refusedOverCap;
        continue;
      }
      ++fromThere;
      ++open_;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>(limits_.request);
    connection->loop = &loop;
    connection->fd = fd;
    connection->address = text;
    connection->deadline = Now() + limits_.idleSeconds;
    const std::uint64_t id = nextId_++;
    connection->id = id;
    epoll_event event{EPOLLIN | EPOLLRDHUP, {.u64 = id}};
    ::epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, fd, &event);
    loop.connections.emplace(id, std::move(connection));
    ++stats_.accepted;
  }
}

// A modification replaces the whole event mask, so each call must name everything still wanted.
// With neither flag, epoll still reports hang-ups and errors, which is how a client lost during
// Working is noticed.
void HttpFront::Watch(Connection& connection, bool read, bool write) {
  epoll_event event{};
  event.events = (read ? EPOLLIN | EPOLLRDHUP : 0u) | (write ? EPOLLOUT : 0u);
  event.data.u64 = connection.id;
  ::epoll_ctl(connection.loop->epollFd, EPOLL_CTL_MOD, connection.fd, &event);
}

void HttpFront::OnReadable(std::uint64_t id, Connection& connection) {
  char buffer[kReadBytes];
  if (connection.phase == Phase::Lingering) {
    const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
    // While lingering, sent counts the bytes dropped instead of the bytes written; AfterWrite has
    // set it back to zero.
    if (got > 0)
      connection.sent += static_cast<std::size_t>(got);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR) || connection.sent > kLingerBytes)
      Close(*connection.loop, id);
    return;
  }
  if (connection.phase != Phase::Reading || connection.input.size() >= kReadBytes)
    return;
  const ssize_t got = ::recv(connection.fd, buffer, kReadBytes - connection.input.size(), 0);
  // Zero bytes means that the client has finished sending, so a request still incomplete can never
  // be completed.
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
    Close(*connection.loop, id);
    return;
  }
  if (got < 0)
    return;
  connection.input.append(buffer, static_cast<std::size_t>(got));
  ReadRequests(id, connection);
}

void HttpFront::ReadRequests(std::uint64_t id, Connection& connection) {
  if (connection.input.empty())
    return;
  std::size_t used = 0;
  const HttpRequestReader::Outcome outcome = connection.reader.Read(connection.input, used);
  // Bytes the reader did not take stay in the input for a later pass, such as a second request
  // sent along with the first.
  connection.input.erase(0, used);
  // The deadline is set once, when the request begins, and later reads do not renew it. A client
  // sending a byte at a time must still finish within requestSeconds.
  if (!connection.requestStarted && connection.reader.Started()) {
    connection.requestStarted = true;
    connection.deadline = Now() + limits_.requestSeconds;
  }
  if (outcome == HttpRequestReader::Outcome::Refused) {
    ++stats_.refusedRequests;
    // After a refusal there is no telling where a next request would begin, so the remaining input
    // is dropped and the answer closes the connection.
    connection.input.clear();
    Answer(id, connection,
           HttpResponse{connection.reader.RefusalStatus(), ErrorBody(connection.reader.RefusalReason()), 0},
           false);
    return;
  }
  if (outcome == HttpRequestReader::Outcome::NeedMore) {
    HttpRequest& partial = connection.reader.Request();
    if (partial.expectContinue) {
      // Cleared so that the interim answer goes out once, however many more reads the body takes.
      partial.expectContinue = false;
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      [[maybe_unused]] const ssize_t wrote =
          ::send(connection.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
    }
    return;
  }
  // The handler runs on the loop's own thread here and holds up its other connections until it
  // returns. Pipelined requests are answered through nested calls, from Answer by way of
  // AfterWrite back to this method.
  if (limits_.handlerNeverWaits) {
    ++stats_.answered;
    const bool keepAlive = connection.reader.Request().keepAlive;
    Answer(id, connection, Handled(connection.reader.Request(), connection.address), keepAlive);
    return;
  }
  // With reading off, a connection has one request in work at a time, so answers leave in the
  // order of the requests. The job takes the request out of the reader, which is not used again
  // until AfterWrite resets it.
  connection.phase = Phase::Working;
  Watch(connection, false, false);
  {
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back(Job{connection.loop, id, std::move(connection.reader.Request()), connection.address});
  }
  jobsReady_.notify_one();
}

void HttpFront::RunWorker() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(jobsMutex_);
      jobsReady_.wait(lock, [this] { return !jobs_.empty() || !running_.load(); });
      // Tested before a job is taken, so jobs still queued when the server stops are dropped.
      if (!running_.load())
        return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs outside the lock, so the other workers can take jobs meanwhile.
    HttpResponse response = Handled(job.request, job.address);
    {
      // The response must be in the list before the wake below is written, or the loop could wake,
      // find nothing and leave the answer waiting. It carries an id because the connection may be
      // gone by now.
      std::lock_guard lock(job.loop->doneMutex);
      job.loop->done.push_back(Done{job.id, std::move(response), job.request.keepAlive});
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(job.loop->wakeFd, &one, sizeof one);
  }
}

HttpResponse HttpFront::Handled(const HttpRequest& request, const std::string& address) const {
  // An exception leaving a thread's function would end the whole process, so a failing handler
  // becomes a 500 for its own client.
  try {
    return handler_(request, address);
  } catch (...) {
    return HttpResponse{500, R"({"error":"internal error"})", 0};
  }
}

void HttpFront::TakeFinishedJobs(Loop& loop) {
  std::vector<Done> finished;
  {
    std::lock_guard lock(loop.doneMutex);
    // Swapping keeps the lock short: workers can add results while the loop is sending these.
    finished.swap(loop.done);
  }
  for (Done& done : finished) {
    const auto it = loop.connections.find(done.id);
    if (it == loop.connections.end())
      continue;
    ++stats_.answered;
    Answer(done.id, *it->second, done.response, done.keepAlive);
  }
}

// Sending starts at once, without waiting for epoll to report room. A failed send destroys the
// connection before this returns, so a caller must not touch it afterwards. The deadline covers
// the whole answer, not each piece.
void HttpFront::Answer(std::uint64_t id, Connection& connection, const HttpResponse& response,
                       bool keepAlive) {
  connection.output = Written(response, keepAlive);
  connection.sent = 0;
  connection.closeAfterWrite = !keepAlive;
  connection.phase = Phase::Writing;
  connection.deadline = Now() + limits_.writeSeconds;
  OnWritable(id, connection);
}

void HttpFront::OnWritable(std::uint64_t id, Connection& connection) {
  while (connection.sent < connection.output.size()) {
    const ssize_t wrote = ::send(connection.fd, connection.output.data() + connection.sent,
                                 connection.output.size() - connection.sent, MSG_NOSIGNAL);
    // A full socket buffer pauses the answer, and sent marks where to go on: if 3000 of 5000 bytes
    // were taken, the next call starts at byte 3000.
    if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) {
      Watch(connection, false, true);
      return;
    }
    if (wrote < 0) {
      Close(*connection.loop, id);
      return;
    }
    connection.sent += static_cast<std::size_t>(wrote);
  }
  AfterWrite(id, connection);
}

void HttpFront::AfterWrite(std::uint64_t id, Connection& connection) {
  connection.output.clear();
  // Clearing alone may keep the buffer's memory, which would add up over many idle connections.
  connection.output.shrink_to_fit();
  connection.sent = 0;
  // Only the sending half is shut, so the client sees the end of the answer while its remaining
  // bytes can still be read.
  if (connection.closeAfterWrite) {
    ::shutdown(connection.fd, SHUT_WR);
    connection.phase = Phase::Lingering;
    connection.deadline = Now() + kLingerSeconds;
    Watch(connection, true, false);
    return;
  }
  connection.phase = Phase::Reading;
  connection.reader.Reset();
  connection.requestStarted = false;
  connection.deadline = Now() + limits_.idleSeconds;
  Watch(connection, true, false);
  // A pipelined request may already be waiting in the input.
  ReadRequests(id, connection);
}

void HttpFront::ExpireDeadlines(Loop& loop) {
  const double now = Now();
  // Ids are collected first because Close erases from the map being walked. Working connections
  // are passed over, so the time a handler takes is not limited here.
  std::vector<std::uint64_t> late;
  for (const auto& [id, connection] : loop.connections)
    if (connection->phase != Phase::Working && now >= connection->deadline)
      late.push_back(id);
  for (const std::uint64_t id : late) {
    Connection& connection = *loop.connections.at(id);
    if (connection.phase == Phase::Reading && connection.requestStarted) {
      // Too slow with its request: say so once, without waiting for the client to take it.
      static const std::string kTimeout =
          Written(HttpResponse{408, R"({"error":"the request took too long"})", 0}, false);
      [[maybe_unused]] const ssize_t wrote =
          ::send(connection.fd, kTimeout.data(), kTimeout.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Running out the linger time is an ordinary end, so it is not counted as a missed deadline.
    if (connection.phase != Phase::Lingering)
      ++stats_.deadlineCloses;
    Close(*connection.loop, id);
  }
}

// Frees the descriptor and the connection's place under both caps. An unknown id does nothing. The
// entry is erased last because its descriptor and address are needed until then, and any reference
// to the connection is dead afterwards.
void HttpFront::Close(Loop& loop, std::uint64_t id) {
  const auto it = loop.connections.find(id);
  if (it == loop.connections.end())
    return;
  ::epoll_ctl(loop.epollFd, EPOLL_CTL_DEL, it->second->fd, nullptr);
  ::close(it->second->fd);
  {
    std::lock_guard lock(capsMutex_);
    const auto count = perAddress_.find(it->second->address);
    if (count != perAddress_.end() && --count->second == 0)
      perAddress_.erase(count);
    --open_;
  }
  loop.connections.erase(it);
}

}  // namespace matchmaker
