/*
 * Sends match-making calls through HttpClient and turns each response into a success flag, a text
 * and a result for the caller's callback. MatchmakingApi writes the requests, and ReadList,
 * ReadSeat and ReadDone judge the answers, each asking Failed about the status before anything
 * else. CreateMatch and JoinMatch yield a seat, whose match id and token are what Leave and
 * KeepAlive take. The callbacks hold no pointer to the client, so an answer does not need it to be
 * still there.
 */
#include "engine/services/MatchmakingClient.h"

namespace engine {

namespace {

using Api = MatchmakingApi;

// A failure's text: the service's own "error" member when it gave one, else the transport's.
bool Failed(const HttpResponse& response, int expected, std::string& info) {
  if (!response.received) {
    info = "no answer from the match-making service: " + response.error;
    return true;
  }
  // A create is answered with 201 and a join with 200, yet both go through ReadSeat, which asks
  // for 200; hence 201 passes as well. Anything else fails, giving a text such as "status 404: "
  // and the service's reason.
  if (response.status == expected || (expected == Api::kOk && response.status == Api::kCreated))
    return false;
  std::string message = "status " + std::to_string(response.status);
  Api::Failure failure;
  if (failure.Read(response.body))
    message += ": " + failure.error;
  info = message;
  return true;
}

// Hands a seat's answer to `done` on the main thread.
std::function<void(HttpResponse)> SeatAnswer(MatchmakingClient::SeatDone done) {
  return [done = std::move(done)](HttpResponse response) {
    MatchmakingSeat seat;
    std::string info;
    const bool ok = MatchmakingClient::ReadSeat(response, seat, info);
    // `done` may be empty. On failure the seat can be default or partly filled, so the callback
    // has to look at the flag first.
    if (done)
      done(ok, info, std::move(seat));
  };
}

std::function<void(HttpResponse)> DoneAnswer(MatchmakingClient::Done done) {
  return [done = std::move(done)](HttpResponse response) {
    std::string info;
    const bool ok = MatchmakingClient::ReadDone(response, info);
    if (done)
      done(ok, info);
  };
}

}  // namespace

MatchmakingClient::MatchmakingClient(std::string baseUrl, double timeLimitSeconds)
    : baseUrl_(std::move(baseUrl)), timeLimitSeconds_(timeLimitSeconds) {
  // The paths added later begin with a slash, so one left here would be doubled.
  while (!baseUrl_.empty() && baseUrl_.back() == '/')
    baseUrl_.pop_back();
}

HttpRequestOptions MatchmakingClient::Options() const {
  HttpRequestOptions options;
  options.timeLimitSeconds = timeLimitSeconds_;
  options.maxBodyBytes = Api::kMaxAnswerBytes;
  // A redirect thus comes back as its own 3xx status, which Failed reports as a failure.
  options.followRedirects = false;
  return options;
}

std::string MatchmakingClient::Escape(const std::string& text) {
  return Api::Escape(text);
}

bool MatchmakingClient::ReadList(const HttpResponse& response, std::vector<MatchmakingMatch>& matches,
                                 std::string& info) {
  matches.clear();
  if (Failed(response, Api::kOk, info))
    return false;
  Api::MatchList list;
  if (!list.Read(response.body)) {
    info = "the match list cannot be read";
    return false;
  }
  matches = std::move(list.matches);
  return true;
}

bool MatchmakingClient::ReadSeat(const HttpResponse& response, MatchmakingSeat& seat, std::string& info) {
  if (Failed(response, Api::kOk, info))
    return false;
  // The seat is moved in and back out even when reading fails, so fields that Read did not reach
  // keep the caller's values.
  Api::Seat answer{std::move(seat)};
  const bool ok = answer.Read(response.body);
  seat = std::move(answer.seat);
  if (!ok)
    info = "the seat cannot be read";
  return ok;
}

bool MatchmakingClient::ReadDone(const HttpResponse& response, std::string& info) {
  // The status alone decides; the body of a success is not read.
  return !Failed(response, Api::kOk, info);
}

void MatchmakingClient::ListMatches(int page, int pageSize, const std::string& nameFilter,
                                    ListDone done) const {
  const std::string url = baseUrl_ + Api::ListQuery{page, pageSize, nameFilter}.Write();
  HttpClient::GetAsync(url, Options(), [done = std::move(done)](HttpResponse response) {
    std::vector<MatchmakingMatch> matches;
    std::string info;
    const bool ok = ReadList(response, matches, info);
    if (done)
      done(ok, info, std::move(matches));
  });
}

void MatchmakingClient::CreateMatch(const std::string& name, int size, SeatDone done) const {
  // The size goes out as given; CreateRequest::Read accepts only 2, and a refusal comes back
  // through the callback's text.
  HttpClient::PostAsync(baseUrl_ + Api::kMatchesPath, Api::CreateRequest{name, size}.Write(), Options(),
                        SeatAnswer(std::move(done)));
}

void MatchmakingClient::JoinMatch(const std::string& id, SeatDone done) const {
  HttpClient::PostAsync(baseUrl_ + Api::SeatPath{id, Api::SeatAction::Join}.Write(), Api::kEmptyBody,
                        Options(), SeatAnswer(std::move(done)));
}

void MatchmakingClient::Leave(const std::string& id, const std::string& token, Done done) const {
  // The id travels in the path and the token in the body.
  HttpClient::PostAsync(baseUrl_ + Api::SeatPath{id, Api::SeatAction::Leave}.Write(),
                        Api::SeatRequest{token}.Write(), Options(), DoneAnswer(std::move(done)));
}

void MatchmakingClient::KeepAlive(const std::string& id, const std::string& token, Done done) const {
  HttpClient::PostAsync(baseUrl_ + Api::SeatPath{id, Api::SeatAction::KeepAlive}.Write(),
                        Api::SeatRequest{token}.Write(), Options(), DoneAnswer(std::move(done)));
}

}  // namespace engine
