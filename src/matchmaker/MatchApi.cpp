/*
 * Answers the matchmaking service's HTTP calls by turning each into at most one match store call
 * and its result into a status and JSON body. Handle checks sizes, splits the target and picks the
 * route; the route's method parses its input, calls the store and writes the answer, with store
 * failures going through StoreError. Create and join make a seat token that goes to the client
 * while the store gets only its digest; later seat calls send the token back, and its digest is
 * computed again to find the seat. No state is kept between requests outside the store.
 */
#include "matchmaker/MatchApi.h"

#include "engine/services/MatchmakingApi.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {

namespace {

using Api = engine::MatchmakingApi;

ApiResponse Error(int status, const std::string& message) {
  return {status, Api::Failure{message}.Write()};
}

// Callers pass only results other than Ok. With no default label, a compiler that checks switches
// over enums can point out a newly added result that has no case here.
ApiResponse StoreError(MatchStore::Result result) {
  switch (result) {
    case MatchStore::Result::NotFound:
      return Error(404, "no such match");
    case MatchStore::Result::Full:
      return Error(409, "the match is full");
    case MatchStore::Result::Forbidden:
      return Error(403, "the token is not a seat of this match");
    case MatchStore::Result::AddressFull:
      return Error(429, "too many open matches from this address");
    case MatchStore::Result::ListFull:
      return Error(503, "the match list is full; try again later");
    case MatchStore::Result::Unavailable:
    case MatchStore::Result::Forgotten:
    case MatchStore::Result::Ok:
      break;
  }
  return Error(503, "the match list is not available");
}

// Leaves out the instance and relay address, so a list doesn't show them; a client gets the relay
// from SeatOf once it holds a seat.
engine::MatchmakingMatch Listed(const MatchRecord& record) {
  return {record.id, record.name, record.size, record.players};
}

// The relay that carries the match is the one of the instance that created it.
engine::MatchmakingApi::Seat SeatOf(const MatchRecord& record, const std::string& token) {
  return {{Listed(record), token, record.relayHost, record.relayPort}};
}

// Accepts 1 to 19 digits without a leading zero, so each number has one spelling: "7" passes,
// "07", "0" and "+7" don't. The largest, nineteen nines, still fits an unsigned 64-bit integer.
bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 19 || id[0] == '0')
    return false;
  for (const char c : id)
    if (c < '0' || c > '9')
      return false;
  return true;
}

}  // namespace

// The store is held by reference and must outlive this object.
MatchApi::MatchApi(MatchStore& store, Where where) : store_(store), where_(std::move(where)) {}

ApiResponse MatchApi::Handle(const ApiRequest& request) {
  if (request.target.size() > Api::kMaxTargetBytes)
    return Error(414, "the request target is too long");
  if (request.body.size() > Api::kMaxBodyBytes)
    return Error(413, "the request body is too large");
  const std::size_t mark = request.target.find('?');
  // Without a '?' mark is npos and substr yields the whole target; "a?b=c" splits into "a" and
  // "b=c".
  const std::string path = request.target.substr(0, mark);
  const std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);

  // Answers without asking the store, so it reports that the process responds, not that the store
  // is reachable.
  if (path == Api::kHealthPath) {
    if (request.method != Api::kGet)
      return Error(405, "use GET");
    return {Api::kOk, Api::Done{}.Write()};
  }
  if (path == Api::kMatchesPath) {
    if (request.method == Api::kGet)
      return ListMatches(query);
    if (request.method == Api::kPost)
      return CreateMatch(request.body, request.address);
    return Error(405, "use GET or POST");
  }
  Api::SeatPath seat;
  // The method is checked after the path has matched, so a known path with the wrong method gets
  // 405 and an unknown path 404.
  if (seat.Read(path)) {
    if (request.method != Api::kPost)
      return Error(405, "use POST");
    if (!ValidId(seat.id))
      return Error(400, "the match id is not a number");
    if (seat.action == Api::SeatAction::Join)
      return JoinMatch(seat.id);
    return SeatCall(seat.id, request.body, seat.action == Api::SeatAction::Leave);
  }
  return Error(404, "no such resource");
}

ApiResponse MatchApi::ListMatches(const std::string& query) {
  Api::ListQuery list;
  std::string error;
  if (!list.Read(query, error))
    return Error(400, error);
  std::vector<MatchRecord> matches;
  const MatchStore::Result result = store_.List(list.page, list.pageSize, list.name, matches);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  Api::MatchList answer;
  for (const MatchRecord& record : matches)
    answer.matches.push_back(Listed(record));
  return {Api::kOk, answer.Write()};
}

ApiResponse MatchApi::CreateMatch(const std::string& body, const std::string& address) {
  Api::CreateRequest create;
  std::string error;
  if (!create.Read(body, error))
    return Error(400, error);

  MatchRecord record;
  record.name = create.name;
  record.size = create.size;
  record.instance = where_.instance;
  record.relayHost = where_.relayHost;
  record.relayPort = where_.relayPort;
  const std::string token = SeatToken::Make();
  // Create fills in record.id, so the answer can be built only after it succeeds.
  const MatchStore::Result result = store_.Create(record, SeatToken::Digest(token), address);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  return {Api::kCreated, SeatOf(record, token).Write()};
}

ApiResponse MatchApi::JoinMatch(const std::string& id) {
  MatchRecord record;
  // Made before the outcome is known, because the store records the digest as it takes the seat;
  // if the join fails, the token is dropped and never sent.
  const std::string token = SeatToken::Make();
  const MatchStore::Result result = store_.Join(id, SeatToken::Digest(token), record);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  return {Api::kOk, SeatOf(record, token).Write()};
}

ApiResponse MatchApi::SeatCall(const std::string& id, const std::string& body, bool leave) {
  Api::SeatRequest seat;
  std::string error;
  if (!seat.Read(body, error))
    return Error(400, error);
  // A malformed token gets 400 without a store call; a well-formed one that holds no seat in the
  // match is left for the store to refuse.
  if (!SeatToken::WellFormed(seat.token))
    return Error(400, Api::SeatRequest::kBadToken);
  const std::string digest = SeatToken::Digest(seat.token);
  const MatchStore::Result result = leave ? store_.Leave(id, digest) : store_.KeepAlive(id, digest);
  if (result != MatchStore::Result::Ok)
    return StoreError(result);
  return {Api::kOk, Api::Done{}.Write()};
}

}  // namespace matchmaker
