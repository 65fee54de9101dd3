#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "matchmaker/HttpRequest.h"
#include "matchmaker/HttpRequestReader.h"
#include "matchmaker/HttpResponse.h"

namespace matchmaker {

// The service's HTTP/1.1 door: a few threads (loops) each wait on their share of the sockets at
// once (epoll) and read and bound each request themselves; only a complete request reaches a worker, so a
// slow or idle client holds a few bytes of memory and no thread. Each request head and body must arrive
// within a deadline, a connection may idle between requests only so long, and there are caps on
// open connections per address and in total (a connection over a cap is closed at once).
// Responses leave in one write on a socket with TCP_NODELAY; keep-alive has no request count.
class HttpFront {
 public:
  struct Limits {
    HttpRequestReader::Limits request;
    double requestSeconds = 5;  // from a request's first byte to its last
    double idleSeconds = 15;    // a kept-alive connection may wait this long for its next request
    double writeSeconds = 5;    // a response must be taken within this
    std::size_t maxConnections = 2048;
    std::size_t maxConnectionsPerAddress = 256;
    int backlog = 4096;
    std::size_t workers = 0;  // 0: two per core (store calls may wait on the network)
    // The handler never waits (a store in memory): run it on the loop's thread, which saves two
    // thread hand-overs a request.
    bool handlerNeverWaits = false;
    std::size_t loops = 0;  // threads that wait on sockets; 0: one per core, at most 4
  };
  struct Stats {
    std::atomic<std::uint64_t> accepted{0};
    std::atomic<std::uint64_t> refusedOverCap{0};
    std::atomic<std::uint64_t> refusedRequests{0};
    std::atomic<std::uint64_t> deadlineCloses{0};
    std::atomic<std::uint64_t> answered{0};
  };
  // Called on a worker thread; `address` is the client's IP address as text.
  using Handler = std::function<HttpResponse(const HttpRequest& request, const std::string& address)>;

  HttpFront(Limits limits, Handler handler);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds and listens (port 0 picks a free one); false with `error` when it cannot.
  bool Listen(const std::string& address, std::uint16_t port, std::string& error);
  std::uint16_t Port() const { return port_; }
  // Starts the loop and the workers after Listen; Stop ends them and closes every socket.
  void Start();
  void Stop();
  const Stats& Counters() const { return stats_; }
  std::size_t OpenConnections() const { return open_.load(); }

 private:
  enum class Phase { Reading, Working, Writing, Lingering };
  struct Loop;
  struct Connection {
    Loop* loop = nullptr;
    std::uint64_t id = 0;
    int fd = -1;
    std::string address;
    Phase phase = Phase::Reading;
    HttpRequestReader reader;
    std::string input;  // bytes read but not yet taken by the reader (pipelined requests)
    std::string output;
    std::size_t sent = 0;
    bool closeAfterWrite = false;
    double deadline = 0;
    bool requestStarted = false;
    explicit Connection(HttpRequestReader::Limits limits) : reader(limits) {}
  };
  struct Job {
    Loop* loop;
    std::uint64_t id;
    HttpRequest request;
    std::string address;
  };
  struct Done {
    std::uint64_t id;
    HttpResponse response;
    bool keepAlive;
  };

  // One waiting thread and the connections it accepted; only that thread touches them.
  struct Loop {
    int epollFd = -1;
    int wakeFd = -1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    std::mutex doneMutex;
    std::vector<Done> done;
    std::thread thread;
  };

  void RunLoop(Loop& loop);
  void RunWorker();
  void AcceptAll(Loop& loop);
  void OnReadable(std::uint64_t id, Connection& connection);
  void ReadRequests(std::uint64_t id, Connection& connection);
  void Answer(std::uint64_t id, Connection& connection, const HttpResponse& response, bool keepAlive);
  void OnWritable(std::uint64_t id, Connection& connection);
  void AfterWrite(std::uint64_t id, Connection& connection);
  HttpResponse Handled(const HttpRequest& request, const std::string& address) const;
  void TakeFinishedJobs(Loop& loop);
  void ExpireDeadlines(Loop& loop);
  void Watch(Connection& connection, bool read, bool write);
  void Close(Loop& loop, std::uint64_t id);

  const Limits limits_;
  const Handler handler_;
  Stats stats_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<std::size_t> open_{0};
  std::vector<std::unique_ptr<Loop>> loops_;
  std::vector<std::thread> workers_;
  std::mutex capsMutex_;  // the connection caps are shared by the loops
  std::unordered_map<std::string, std::size_t> perAddress_;
  std::atomic<std::uint64_t> nextId_{2};  // 0 and 1 tag the listening socket and the wake-up

  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<Job> jobs_;
};

}  // namespace matchmaker
