#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "matchmaker/HttpRequest.h"

namespace matchmaker {

// Reads HTTP/1.1 requests from a byte stream, a piece at a time, and keeps only what the bounds
// allow: it refuses at the first byte beyond them (the 33rd header, the 4097th body byte, a head
// longer than its cap), whatever the body's encoding, so no client can make it hold more than
// the head and body caps. A client that keeps within them but sends slowly is the front's
// business (its deadline), not the reader's.
class HttpRequestReader {
 public:
  struct Limits {
    std::size_t maxHeaders = 32;
    std::size_t maxHeadBytes = 8192;  // request line, headers and chunk trailers together
    std::size_t maxBodyBytes = 4096;
  };
  enum class Outcome { NeedMore, Complete, Refused };

  explicit HttpRequestReader(Limits limits) : limits_(limits) {}

  // Takes bytes from the front of `data` until a request is complete or refused, or `data` is
  // used up; `used` says how many it took (bytes after a complete request belong to the next).
  Outcome Read(std::string_view data, std::size_t& used);
  // After Complete.
  HttpRequest& Request() { return request_; }
  // After Refused: the status to answer with (400, 413, 431, 501 or 505) and why.
  int RefusalStatus() const { return refusalStatus_; }
  const std::string& RefusalReason() const { return refusalReason_; }
  // Whether any byte of the next request has arrived (a deadline runs from then).
  bool Started() const { return stage_ != Stage::RequestLine || !line_.empty(); }
  // Ready for the next request on the same connection.
  void Reset();

 private:
  enum class Stage { RequestLine, Headers, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailers, Done };

  Outcome Refuse(int status, std::string reason);
  // Moves bytes into line_ up to and including '\n'; true once a whole line is there.
  bool TakeLine(std::string_view data, std::size_t& at);
  Outcome OnLine(std::string_view line);
  Outcome OnRequestLine(std::string_view line);
  Outcome OnHeader(std::string_view line);
  Outcome OnHeadEnd();
  Outcome OnChunkSize(std::string_view line);

  const Limits limits_;
  Stage stage_ = Stage::RequestLine;
  std::string line_;
  std::size_t headBytes_ = 0;
  std::size_t headers_ = 0;
  std::size_t remaining_ = 0;  // body or chunk bytes still to come
  bool http10_ = false;
  bool chunked_ = false;
  bool haveLength_ = false;
  std::string connection_;
  HttpRequest request_;
  int refusalStatus_ = 0;
  std::string refusalReason_;
};

}  // namespace matchmaker
