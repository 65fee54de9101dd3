/*
 * Turns a connection's byte stream into one bounded HTTP request at a time, however the bytes are
 * split. Read is the driver: it copies body and chunk bytes straight into the request, gathers
 * everything else into whole lines, and hands each line to OnLine, which picks the parser for the
 * current stage. The parsers move the stage on or refuse with a status, so a call can stop
 * anywhere and the next one resumes from the members. Reset must run between requests, since the
 * byte and header counts and the framing flags would otherwise carry over.
 */
#include "matchmaker/HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace matchmaker {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for the negative values that bytes
// above 127 have where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// True for a non-empty HTTP token. Spaces and control bytes fail, so a name with a blank before
// its colon, or a folded line that starts with a blank, is refused as a header.
bool Token(std::string_view text) {
  if (text.empty())
    return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
      return false;
  return true;
}

}  // namespace

void HttpRequestReader::Reset() {
  stage_ = Stage::RequestLine;
  line_.clear();
  headBytes_ = 0;
  headers_ = 0;
  remaining_ = 0;
  http10_ = false;
  chunked_ = false;
  haveLength_ = false;
  connection_.clear();
  request_ = HttpRequest{};
  refusalStatus_ = 0;
  refusalReason_.clear();
}

HttpRequestReader::Outcome HttpRequestReader::Refuse(int status, std::string reason) {
  refusalStatus_ = status;
  refusalReason_ = std::move(reason);
  return Outcome::Refused;
}

// Consumes bytes even when no '\n' is found: the partial line stays in line_ and the next call
// appends to it. headBytes_ counts them at once, so a line that never ends still reaches the cap.
bool HttpRequestReader::TakeLine(std::string_view data, std::size_t& at) {
  const std::size_t end = data.find('\n', at);
  const std::size_t stop = end == std::string_view::npos ? data.size() : end + 1;
  line_.append(data.substr(at, stop - at));
  headBytes_ += stop - at;
  at = stop;
  return end != std::string_view::npos;
}

HttpRequestReader::Outcome HttpRequestReader::Read(std::string_view data, std::size_t& used) {
  std::size_t at = 0;
  Outcome outcome = Outcome::NeedMore;
  // Once the stage is Done nothing more is consumed: until Reset, a further call returns NeedMore
  // with `used` at 0.
  while (at < data.size() && outcome == Outcome::NeedMore && stage_ != Stage::Done) {
    if (stage_ == Stage::Body || stage_ == Stage::ChunkData) {
      // Never takes more than the declared length, so pipelined bytes stay with the caller: with
      // 10 bytes remaining and 25 available, 10 are taken and 15 left.
      const std::size_t take = std::min(remaining_, data.size() - at);
      request_.body.append(data.substr(at, take));
      at += take;
      remaining_ -= take;
      if (remaining_ == 0) {
        stage_ = stage_ == Stage::Body ? Stage::Done : Stage::ChunkDataEnd;
        if (stage_ == Stage::Done)
          outcome = Outcome::Complete;
      }
      continue;
    }
    const bool whole = TakeLine(data, at);
    // Chunk size lines and the line end after each chunk count here too. A one-byte chunk
    // "1\r\nx\r\n" spends 5 bytes of the head allowance, which bounds how finely a body can be
    // split.
    if (headBytes_ > limits_.maxHeadBytes) {
      outcome = Refuse(stage_ == Stage::RequestLine ? 414 : 431, "the request head is too large");
      break;
    }
    if (!whole)
      continue;
    // The view points into line_, so line_ may be cleared only after OnLine has returned; the
    // parsers copy what they keep. A bare '\n' ends a line as well as "\r\n".
    std::string_view line(line_);
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    outcome = OnLine(line);
    line_.clear();
  }
  used = at;
  return outcome;
}

HttpRequestReader::Outcome HttpRequestReader::OnLine(std::string_view line) {
  switch (stage_) {
    case Stage::RequestLine:
      // A client may send empty lines between requests.
      if (line.empty()) {
        // Gives back the bytes the empty line was charged, so such lines don't eat into the next
        // request's head allowance.
        headBytes_ = 0;
        return Outcome::NeedMore;
      }
      return OnRequestLine(line);
    case Stage::Headers:
      return line.empty() ? OnHeadEnd() : OnHeader(line);
    case Stage::ChunkSize:
      return OnChunkSize(line);
    case Stage::ChunkDataEnd:
      if (!line.empty())
        return Refuse(400, "a chunk does not end where its size says");
      stage_ = Stage::ChunkSize;
      return Outcome::NeedMore;
    case Stage::Trailers:
      if (line.empty()) {
        stage_ = Stage::Done;
        return Outcome::Complete;
      }
      // Trailers share the header count and are then dropped unread, so a Content-Length among
      // them changes nothing.
      if (++headers_ > limits_.maxHeaders)
        return Refuse(431, "too many headers");
      return Outcome::NeedMore;
    case Stage::Body:
    case Stage::ChunkData:
    case Stage::Done:
      break;
  }
  return Refuse(400, "unexpected bytes");
}

HttpRequestReader::Outcome HttpRequestReader::OnRequestLine(std::string_view line) {
  const std::size_t first = line.find(' ');
  const std::size_t last = line.rfind(' ');
  // At least two spaces are needed: "GET /" has one and is refused. Further spaces end up inside
  // the target, which the check below rejects.
  if (first == std::string_view::npos || first == last)
    return Refuse(400, "a malformed request line");
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, last - first - 1);
  const std::string_view version = line.substr(last + 1);
  if (!Token(method) || target.empty() || target.find(' ') != std::string_view::npos)
    return Refuse(400, "a malformed request line");
  if (version == "HTTP/1.0")
    http10_ = true;
  else if (version != "HTTP/1.1")
    return Refuse(505, "only HTTP/1.0 and HTTP/1.1 are spoken");
  request_.method = std::string(method);
  request_.target = std::string(target);
  stage_ = Stage::Headers;
  return Outcome::NeedMore;
}

HttpRequestReader::Outcome HttpRequestReader::OnHeader(std::string_view line) {
  if (++headers_ > limits_.maxHeaders)
    return Refuse(431, "too many headers");
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || !Token(line.substr(0, colon)))
    return Refuse(400, "a malformed header");
  const std::string name = Lower(line.substr(0, colon));
  const std::string_view value = Trim(line.substr(colon + 1));
  if (name == "content-length") {
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // The number must fill the whole value, so "12, 12" and "+5" fail. Until the body starts,
    // remaining_ holds the declared length, which lets a repeated header pass only if it agrees:
    // 10 and 10 is accepted, 10 and 11 is not.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        (haveLength_ && length != remaining_))
      return Refuse(400, "a bad Content-Length");
    if (length > limits_.maxBodyBytes)
      return Refuse(413, "the request body is too large");
    haveLength_ = true;
    remaining_ = length;
  } else if (name == "transfer-encoding") {
    if (Lower(value) != "chunked")
      return Refuse(501, "only the chunked transfer encoding is read");
    chunked_ = true;
  } else if (name == "connection") {
    connection_ = Lower(value);
  } else if (name == "expect") {
    if (Lower(value) != "100-continue")
      return Refuse(417, "only 100-continue is expected");
    request_.expectContinue = true;
  }
  return Outcome::NeedMore;
}

// Framing is decided here, not in OnHeader, because headers may come in any order.
HttpRequestReader::Outcome HttpRequestReader::OnHeadEnd() {
  // Both at once is how requests are smuggled past a proxy: refuse it.
  if (chunked_ && haveLength_)
    return Refuse(400, "both Content-Length and chunked");
  request_.keepAlive = http10_ ? connection_.find("keep-alive") != std::string::npos
                               : connection_.find("close") == std::string::npos;
  if (chunked_) {
    stage_ = Stage::ChunkSize;
    return Outcome::NeedMore;
  }
  // Without a length a request has no body (a join is sent so).
  request_.expectContinue = request_.expectContinue && remaining_ > 0;
  stage_ = remaining_ > 0 ? Stage::Body : Stage::Done;
  return stage_ == Stage::Done ? Outcome::Complete : Outcome::NeedMore;
}

HttpRequestReader::Outcome HttpRequestReader::OnChunkSize(std::string_view line) {
  // Drops any chunk extension; the rest is hexadecimal without a prefix: "1A;x=y" gives 26, while
  // "0x10" stops at the 'x' and is refused.
  const std::string_view digits = Trim(line.substr(0, line.find(';')));
  std::size_t size = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    // A size too large to read is a body too large, not a malformed one.
    return Refuse(error == std::errc::result_out_of_range ? 413 : 400, "a bad chunk size");
  }
  // Subtracting keeps a huge size from overflowing a sum, and can't wrap because every earlier
  // chunk passed this check. With a cap of 4096 and 4000 bytes held, a chunk of 96 fits and one of
  // 97 is refused before its data is read.
  if (size > limits_.maxBodyBytes - request_.body.size())
    return Refuse(413, "the request body is too large");
  if (size == 0) {
    stage_ = Stage::Trailers;
    return Outcome::NeedMore;
  }
  remaining_ = size;
  stage_ = Stage::ChunkData;
  return Outcome::NeedMore;
}

}  // namespace matchmaker
