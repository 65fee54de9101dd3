#include "matchmaker/RedisMatchStore.h"

#include <hiredis.h>

#include <charconv>
#include <chrono>
#include <regex>

#include "engine/core/Log.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {

namespace {

constexpr const char* kCreate = R"(
local p = ARGV[1]
local id = redis.call('INCR', p .. 'nextid')
local key = p .. 'match:' .. id
redis.call('HSET', key, 'name', ARGV[2], 'size', ARGV[3], 'instance', ARGV[4],
           'relayHost', ARGV[5], 'relayPort', ARGV[6], 'host', ARGV[7], 'guest', '')
redis.call('EXPIRE', key, ARGV[8])
redis.call('SET', p .. 'seat:' .. ARGV[7], id .. ' 0', 'EX', ARGV[8])
redis.call('ZADD', p .. 'open', id, id)
return tostring(id)
)";

// Entries whose match has expired are taken off the open set as the walk meets them.
constexpr const char* kList = R"(
local p = ARGV[1]
local skip = tonumber(ARGV[2]) * tonumber(ARGV[3])
local want = tonumber(ARGV[3])
local filter = ARGV[4]
local out = {}
for _, id in ipairs(redis.call('ZRANGE', p .. 'open', 0, -1)) do
  local f = redis.call('HMGET', p .. 'match:' .. id, 'name', 'size', 'instance', 'relayHost', 'relayPort', 'guest')
  if not f[1] then
    redis.call('ZREM', p .. 'open', id)
  elseif f[6] == '' and (filter == '' or string.find(string.lower(f[1]), filter, 1, true)) then
    if skip > 0 then
      skip = skip - 1
    else
      for _, v in ipairs({id, f[1], f[2], f[3], f[4], f[5]}) do table.insert(out, v) end
      if #out >= want * 6 then break end
    end
  end
end
return out
)";

constexpr const char* kJoin = R"(
local p = ARGV[1]
local key = p .. 'match:' .. ARGV[2]
local f = redis.call('HMGET', key, 'name', 'size', 'instance', 'relayHost', 'relayPort', 'guest')
if not f[1] then return {'missing'} end
if f[6] ~= '' then return {'full'} end
redis.call('HSET', key, 'guest', ARGV[3])
local ttl = redis.call('TTL', key)
if ttl < 1 then ttl = tonumber(ARGV[4]) end
redis.call('SET', p .. 'seat:' .. ARGV[3], ARGV[2] .. ' 1', 'EX', ttl)
redis.call('ZREM', p .. 'open', ARGV[2])
return {'ok', f[1], f[2], f[3], f[4], f[5]}
)";

constexpr const char* kLeave = R"(
local p = ARGV[1]
local key = p .. 'match:' .. ARGV[2]
local f = redis.call('HMGET', key, 'host', 'guest')
if not f[1] then return 'missing' end
if ARGV[3] ~= f[1] and ARGV[3] ~= f[2] then return 'forbidden' end
redis.call('DEL', key, p .. 'seat:' .. f[1])
if f[2] ~= '' then redis.call('DEL', p .. 'seat:' .. f[2]) end
redis.call('ZREM', p .. 'open', ARGV[2])
return 'ok'
)";

// ARGV[4] empty: the relay's touch; otherwise it must be the host's digest. A missing match is
// 'forgotten' when the server's epoch is not the one this instance knows (ARGV[5]): the server
// has lost everything since. The reply then carries the epoch now in force, made anew if none.
constexpr const char* kKeepAlive = R"(
local p = ARGV[1]
local key = p .. 'match:' .. ARGV[2]
local f = redis.call('HMGET', key, 'host', 'guest')
if not f[1] then
  redis.call('SET', p .. 'epoch', ARGV[6], 'NX')
  local epoch = redis.call('GET', p .. 'epoch')
  if epoch ~= ARGV[5] then return 'forgotten ' .. epoch end
  return 'missing'
end
if ARGV[4] ~= '' and ARGV[4] ~= f[1] then return 'forbidden' end
redis.call('EXPIRE', key, ARGV[3])
redis.call('EXPIRE', p .. 'seat:' .. f[1], ARGV[3])
if f[2] ~= '' then redis.call('EXPIRE', p .. 'seat:' .. f[2], ARGV[3]) end
return 'ok'
)";

// Keeps the epoch there is, or sets ARGV[2] as the first.
constexpr const char* kEpoch = R"(
redis.call('SET', ARGV[1] .. 'epoch', ARGV[2], 'NX')
return redis.call('GET', ARGV[1] .. 'epoch')
)";

// A paired match put back under its id; ids handed out later stay above it.
constexpr const char* kRestore = R"(
local p = ARGV[1]
local key = p .. 'match:' .. ARGV[2]
if redis.call('EXISTS', key) == 1 then return 'ok' end
redis.call('HSET', key, 'name', '', 'size', '2', 'instance', ARGV[3], 'relayHost', '', 'relayPort', '0',
           'host', ARGV[4], 'guest', ARGV[5])
redis.call('EXPIRE', key, ARGV[6])
redis.call('SET', p .. 'seat:' .. ARGV[4], ARGV[2] .. ' 0', 'EX', ARGV[6])
redis.call('SET', p .. 'seat:' .. ARGV[5], ARGV[2] .. ' 1', 'EX', ARGV[6])
local next = tonumber(redis.call('GET', p .. 'nextid') or '0')
if next < tonumber(ARGV[2]) then redis.call('SET', p .. 'nextid', ARGV[2]) end
return 'ok'
)";

constexpr const char* kFindSeat = R"(
local p = ARGV[1]
local s = redis.call('GET', p .. 'seat:' .. ARGV[2])
if not s then return {} end
local sp = string.find(s, ' ', 1, true)
local id = string.sub(s, 1, sp - 1)
local instance = redis.call('HGET', p .. 'match:' .. id, 'instance')
if not instance then return {} end
return {id, string.sub(s, sp + 1), instance}
)";

constexpr const char* kExists = R"(
return redis.call('EXISTS', ARGV[1] .. 'match:' .. ARGV[2])
)";

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ToInt(const std::string& text, int fallback) {
  int value = fallback;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

struct RedisMatchStore::Reply {
  redisReply* reply = nullptr;
  ~Reply() {
    if (reply)
      freeReplyObject(reply);
  }
  std::string Text() const {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
               ? std::string(reply->str, reply->len)
               : std::string();
  }
  std::size_t Count() const { return reply && reply->type == REDIS_REPLY_ARRAY ? reply->elements : 0; }
  std::string At(std::size_t i) const {
    const redisReply* e = reply->element[i];
    if (e->type == REDIS_REPLY_STRING || e->type == REDIS_REPLY_STATUS)
      return std::string(e->str, e->len);
    if (e->type == REDIS_REPLY_INTEGER)
      return std::to_string(e->integer);
    return {};
  }
};

bool RedisMatchStore::ParseUrl(const std::string& url, Address& address) {
  static const std::regex pattern(
      R"(^redis://([A-Za-z0-9.\-]{1,253})(?::([0-9]{1,5}))?(?:/([0-9]{1,2}))?/?$)");
  std::smatch m;
  if (url.size() > 300 || !std::regex_match(url, m, pattern))
    return false;
  address.host = m[1];
  address.port = m[2].matched ? ToInt(m[2], -1) : 6379;
  address.database = m[3].matched ? ToInt(m[3], -1) : 0;
  return address.port > 0 && address.port < 65536 && address.database >= 0;
}

RedisMatchStore::RedisMatchStore(Address address, int ttlSeconds, std::string prefix)
    : address_(std::move(address)), ttl_(ttlSeconds), prefix_(std::move(prefix)) {
  for (std::size_t i = 0; i < kConnections; ++i)
    connections_.push_back(std::make_unique<Connection>());
}

RedisMatchStore::~RedisMatchStore() {
  for (const auto& connection : connections_)
    if (connection->context)
      redisFree(connection->context);
}

bool RedisMatchStore::Connect(std::string& error) {
  {
    Connection* connection = nullptr;
    const auto lock = TakeConnection(connection);
    if (!ConnectLocked(*connection, error))
      return false;
  }
  if (Epoch().empty()) {
    error = "the epoch cannot be read";
    return false;
  }
  return true;
}

bool RedisMatchStore::ConnectLocked(Connection& connection, std::string& error) {
  if (connection.context && connection.generation != generation_.load()) {
    redisFree(connection.context);
    connection.context = nullptr;
  }
  if (connection.context)
    return true;
  connection.generation = generation_.load();
  const timeval timeout{0, kCommandTimeoutMs * 1000};
  redisContext*& context = connection.context;
  context = redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout);
  if (!context || context->err) {
    error = context ? context->errstr : "out of memory";
    if (context)
      redisFree(context);
    context = nullptr;
    return false;
  }
  redisSetTimeout(context, timeout);
  if (address_.database != 0) {
    Reply select{static_cast<redisReply*>(redisCommand(context, "SELECT %d", address_.database))};
    if (!select.reply || select.reply->type == REDIS_REPLY_ERROR) {
      error = "the database cannot be selected";
      redisFree(context);
      context = nullptr;
      return false;
    }
  }
  return true;
}

std::unique_lock<std::mutex> RedisMatchStore::TakeConnection(Connection*& connection) {
  const std::size_t first = nextConnection_++;
  for (std::size_t i = 0; i < connections_.size(); ++i) {
    Connection& candidate = *connections_[(first + i) % connections_.size()];
    std::unique_lock lock(candidate.mutex, std::try_to_lock);
    if (lock.owns_lock()) {
      connection = &candidate;
      return lock;
    }
  }
  connection = connections_[first % connections_.size()].get();
  return std::unique_lock(connection->mutex);
}

bool RedisMatchStore::KnownDown() const {
  return SteadySeconds() < downUntil_.load();
}

void RedisMatchStore::MarkDown(const std::string& why) {
  ++generation_;
  downUntil_ = SteadySeconds() + kDownSeconds;
  if (!down_.exchange(true))
    engine::Log::Warning("Redis is not reachable: " + why + "; calls fail at once until it answers again");
}

std::unique_ptr<RedisMatchStore::Reply> RedisMatchStore::Eval(const char* script,
                                                              const std::vector<std::string>& args) {
  if (KnownDown())
    return nullptr;
  Connection* connection = nullptr;
  const auto lock = TakeConnection(connection);
  std::string error;
  if (!ConnectLocked(*connection, error)) {
    MarkDown(error);
    return nullptr;
  }
  redisContext*& context = connection->context;
  std::vector<const char*> argv{"EVAL", script, "0", prefix_.c_str()};
  std::vector<std::size_t> lengths{4, std::char_traits<char>::length(script), 1, prefix_.size()};
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  auto reply = std::make_unique<Reply>();
  reply->reply = static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  if (!reply->reply) {
    MarkDown(std::string("connection lost: ") + context->errstr);
    redisFree(context);
    context = nullptr;
    return nullptr;
  }
  if (down_.exchange(false))
    engine::Log::Info("Redis answers again");
  if (reply->reply->type == REDIS_REPLY_ERROR) {
    engine::Log::Error("Redis refused a script: " + std::string(reply->reply->str, reply->reply->len));
    return nullptr;
  }
  return reply;
}

MatchStore::Result RedisMatchStore::Create(MatchRecord& record, const std::string& hostDigest) {
  const auto reply =
      Eval(kCreate, {record.name, std::to_string(record.size), record.instance, record.relayHost,
                     std::to_string(record.relayPort), hostDigest, std::to_string(ttl_)});
  if (!reply || reply->Text().empty())
    return Result::Unavailable;
  record.id = reply->Text();
  record.players = 1;
  return Result::Ok;
}

MatchStore::Result RedisMatchStore::List(int page, int pageSize, const std::string& nameFilter,
                                         std::vector<MatchRecord>& matches) {
  matches.clear();
  const auto reply = Eval(kList, {std::to_string(page), std::to_string(pageSize), Lower(nameFilter)});
  if (!reply)
    return Result::Unavailable;
  for (std::size_t i = 0; i + 6 <= reply->Count(); i += 6) {
    MatchRecord record;
    record.id = reply->At(i);
    record.name = reply->At(i + 1);
    record.size = ToInt(reply->At(i + 2), 2);
    record.players = 1;
    record.instance = reply->At(i + 3);
    record.relayHost = reply->At(i + 4);
    record.relayPort = static_cast<std::uint16_t>(ToInt(reply->At(i + 5), 0));
    matches.push_back(std::move(record));
  }
  return Result::Ok;
}

MatchStore::Result RedisMatchStore::Join(const std::string& id, const std::string& guestDigest,
                                         MatchRecord& record) {
  const auto reply = Eval(kJoin, {id, guestDigest, std::to_string(ttl_)});
  if (!reply || reply->Count() == 0)
    return Result::Unavailable;
  const std::string status = reply->At(0);
  if (status == "missing")
    return Result::NotFound;
  if (status == "full")
    return Result::Full;
  if (status != "ok" || reply->Count() < 6)
    return Result::Unavailable;
  record.id = id;
  record.name = reply->At(1);
  record.size = ToInt(reply->At(2), 2);
  record.players = 2;
  record.instance = reply->At(3);
  record.relayHost = reply->At(4);
  record.relayPort = static_cast<std::uint16_t>(ToInt(reply->At(5), 0));
  return Result::Ok;
}

namespace {

MatchStore::Result StatusResult(const std::string& status) {
  if (status == "ok")
    return MatchStore::Result::Ok;
  if (status == "missing")
    return MatchStore::Result::NotFound;
  if (status == "forbidden")
    return MatchStore::Result::Forbidden;
  return MatchStore::Result::Unavailable;
}

}  // namespace

MatchStore::Result RedisMatchStore::Leave(const std::string& id, const std::string& digest) {
  const auto reply = Eval(kLeave, {id, digest});
  return reply ? StatusResult(reply->Text()) : Result::Unavailable;
}

MatchStore::Result RedisMatchStore::KeepAlive(const std::string& id, const std::string& digest) {
  // The epoch is left to the relay's touches: a host's keep-alive for a forgotten match is told
  // it is not there (its relay puts it back when it carries it).
  const auto reply = Eval(kKeepAlive, {id, std::to_string(ttl_), digest, Epoch(), SeatToken::Make()});
  if (reply && reply->Text().rfind("forgotten ", 0) == 0)
    return Result::NotFound;
  return reply ? StatusResult(reply->Text()) : Result::Unavailable;
}

MatchStore::Result RedisMatchStore::Touch(const std::string& id) {
  const auto reply = Eval(kKeepAlive, {id, std::to_string(ttl_), "", Epoch(), SeatToken::Make()});
  if (!reply)
    return Result::Unavailable;
  const std::string status = reply->Text();
  if (status.rfind("forgotten ", 0) == 0) {
    std::lock_guard lock(epochMutex_);
    // Said once per loss: from now on this instance knows the new epoch.
    epoch_ = status.substr(10);
    return Result::Forgotten;
  }
  return StatusResult(status);
}

std::string RedisMatchStore::Epoch() {
  {
    std::lock_guard lock(epochMutex_);
    if (!epoch_.empty())
      return epoch_;
  }
  const auto reply = Eval(kEpoch, {SeatToken::Make()});
  if (!reply)
    return {};
  std::lock_guard lock(epochMutex_);
  if (epoch_.empty())
    epoch_ = reply->Text();
  return epoch_;
}

MatchStore::Result RedisMatchStore::Restore(const std::string& id, const std::string& instance,
                                            const std::string& hostDigest, const std::string& guestDigest) {
  const auto reply = Eval(kRestore, {id, instance, hostDigest, guestDigest, std::to_string(ttl_)});
  return reply ? StatusResult(reply->Text()) : Result::Unavailable;
}

std::optional<SeatRecord> RedisMatchStore::FindSeat(const std::string& digest) {
  const auto reply = Eval(kFindSeat, {digest});
  if (!reply || reply->Count() != 3)
    return std::nullopt;
  return SeatRecord{reply->At(0), ToInt(reply->At(1), 0), reply->At(2)};
}

bool RedisMatchStore::Exists(const std::string& id) {
  const auto reply = Eval(kExists, {id});
  // An unreachable server says nothing about the match: keep it rather than cut a live game.
  if (!reply)
    return true;
  return reply->reply->type == REDIS_REPLY_INTEGER && reply->reply->integer == 1;
}

}  // namespace matchmaker
