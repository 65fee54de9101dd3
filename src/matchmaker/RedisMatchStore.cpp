#include "matchmaker/RedisMatchStore.h"

#include <hiredis.h>
#include <openssl/evp.h>

#include <charconv>
#include <chrono>
#include <regex>

#include "engine/core/Log.h"
#include "matchmaker/SeatToken.h"

namespace matchmaker {

namespace {

// Every script starts with this. Open matches (waiting for a guest) are indexed four ways:
// "open" by id (creation order: pages are read by rank), "expiry" by the time their record
// expires, "names" (id to lower-case name, for filters) and "addr:<address>" (the creator's open
// matches, scored by expiry, so that counting the live ones needs no clean-up). Times are the
// server's own (TIME), in seconds, as its key expiry is.
constexpr const char* kPrelude = R"(
local p = ARGV[1]
local function now()
  local t = redis.call('TIME')
  return tonumber(t[1]) + tonumber(t[2]) / 1000000
end
local function close(id, addr)
  redis.call('ZREM', p .. 'open', id)
  redis.call('ZREM', p .. 'expiry', id)
  redis.call('HDEL', p .. 'names', id)
  if addr and addr ~= '' then redis.call('ZREM', p .. 'addr:' .. addr, id) end
end
local function sweep(t)
  for _, id in ipairs(redis.call('ZRANGE', p .. 'expiry', '-inf', t, 'BYSCORE', 'LIMIT', 0, 100)) do
    close(id, nil)
  end
end
)";

std::string Sha1Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace

RedisMatchStore::Script::Script(const char* body) : text(std::string(kPrelude) + body), sha(Sha1Hex(text)) {}

namespace {

// Ids count from 1 on a new server. One that has lost its data (no "nextid", and not the epoch
// this instance knows, ARGV[12]) counts on from its time in microseconds instead, so that a new
// match does not take the id of one a relay still carries and is about to put back.
const RedisMatchStore::Script kCreate{R"(
local t = now()
sweep(t)
local addr = p .. 'addr:' .. ARGV[9]
redis.call('ZREMRANGEBYSCORE', addr, '-inf', t)
if redis.call('ZCARD', addr) >= tonumber(ARGV[10]) then return 'address-full' end
if redis.call('ZCARD', p .. 'open') >= tonumber(ARGV[11]) then return 'list-full' end
if redis.call('EXISTS', p .. 'nextid') == 0 and redis.call('GET', p .. 'epoch') ~= ARGV[12] then
  local clock = redis.call('TIME')
  redis.call('SET', p .. 'nextid', clock[1] .. string.format('%06d', tonumber(clock[2])))
end
local id = string.format('%.0f', redis.call('INCR', p .. 'nextid'))
local key = p .. 'match:' .. id
local ttl = tonumber(ARGV[8])
redis.call('HSET', key, 'name', ARGV[2], 'size', ARGV[3], 'instance', ARGV[4],
           'relayHost', ARGV[5], 'relayPort', ARGV[6], 'host', ARGV[7], 'guest', '', 'addr', ARGV[9])
redis.call('EXPIRE', key, ttl)
redis.call('SET', p .. 'seat:' .. ARGV[7], id .. ' 0', 'EX', ttl)
redis.call('ZADD', p .. 'open', id, id)
redis.call('ZADD', p .. 'expiry', t + ttl, id)
redis.call('HSET', p .. 'names', id, string.lower(ARGV[2]))
redis.call('ZADD', addr, t + ttl, id)
redis.call('EXPIRE', addr, ttl + 1)
return id
)"};

// Unfiltered, a page is read by its rank: a few entries met gone are dropped and the page filled
// from behind them (at most 4 rounds). Filtered, the oldest `filterScan` open matches at most are
// looked at, 200 names a read.
// Unfiltered, a page is read by its rank; entries met gone are dropped and the page filled from
// behind them (at most 4 reads). Filtered, the oldest `filterScan` open matches at most are
// looked at, 200 names a read.
const RedisMatchStore::Script kList{R"(
sweep(now())
local want = tonumber(ARGV[3])
local first = tonumber(ARGV[2]) * want
local filter = ARGV[4]
local out, count = {}, 0
local function take(id)
  local f = redis.call('HMGET', p .. 'match:' .. id, 'name', 'size', 'instance', 'relayHost', 'relayPort', 'guest')
  if not f[1] or f[6] ~= '' then
    close(id, nil)
    return false
  end
  for _, v in ipairs({id, f[1], f[2], f[3], f[4], f[5]}) do table.insert(out, v) end
  count = count + 1
  return true
end
if filter == '' then
  for _ = 1, 4 do
    local ids = redis.call('ZRANGE', p .. 'open', first + count, first + want - 1)
    local gone = 0
    for _, id in ipairs(ids) do
      if not take(id) then gone = gone + 1 end
    end
    if gone == 0 then break end
  end
  return out
end
local picked = {}
local scanned, skip, limit = 0, first, tonumber(ARGV[5])
while scanned < limit and #picked < want do
  local ids = redis.call('ZRANGE', p .. 'open', scanned, math.min(scanned + 200, limit) - 1)
  if #ids == 0 then break end
  local names = redis.call('HMGET', p .. 'names', unpack(ids))
  for i, id in ipairs(ids) do
    scanned = scanned + 1
    if names[i] and string.find(names[i], filter, 1, true) then
      if skip > 0 then skip = skip - 1 else table.insert(picked, id) end
      if #picked >= want then break end
    end
  end
end
for _, id in ipairs(picked) do take(id) end
return out
)"};

const RedisMatchStore::Script kJoin{R"(
local key = p .. 'match:' .. ARGV[2]
local f = redis.call('HMGET', key, 'name', 'size', 'instance', 'relayHost', 'relayPort', 'guest', 'addr')
if not f[1] then return {'missing'} end
if f[6] ~= '' then return {'full'} end
redis.call('HSET', key, 'guest', ARGV[3])
local ttl = redis.call('TTL', key)
if ttl < 1 then ttl = tonumber(ARGV[4]) end
redis.call('SET', p .. 'seat:' .. ARGV[3], ARGV[2] .. ' 1', 'EX', ttl)
close(ARGV[2], f[7])
return {'ok', f[1], f[2], f[3], f[4], f[5]}
)"};

const RedisMatchStore::Script kLeave{R"(
local key = p .. 'match:' .. ARGV[2]
local f = redis.call('HMGET', key, 'host', 'guest', 'addr')
if not f[1] then return 'missing' end
if ARGV[3] ~= f[1] and ARGV[3] ~= f[2] then return 'forbidden' end
redis.call('DEL', key, p .. 'seat:' .. f[1])
if f[2] ~= '' then redis.call('DEL', p .. 'seat:' .. f[2]) end
close(ARGV[2], f[3])
return 'ok'
)"};

// ARGV[4] empty: the relay's; otherwise it must be the host's digest. ARGV[7] '1' lengthens the
// match's life, '0' only looks. A missing match is 'forgotten' when the server's epoch is not
// the one this instance knows (ARGV[5]): the server has lost everything since. The reply then
// carries the epoch now in force, made anew if none.
const RedisMatchStore::Script kKeepAlive{R"(
local key = p .. 'match:' .. ARGV[2]
local f = redis.call('HMGET', key, 'host', 'guest', 'addr')
if not f[1] then
  redis.call('SET', p .. 'epoch', ARGV[6], 'NX')
  local epoch = redis.call('GET', p .. 'epoch')
  if epoch ~= ARGV[5] then return 'forgotten ' .. epoch end
  return 'missing'
end
if ARGV[4] ~= '' and ARGV[4] ~= f[1] then return 'forbidden' end
if ARGV[7] ~= '1' then return 'ok' end
local ttl = tonumber(ARGV[3])
redis.call('EXPIRE', key, ttl)
redis.call('EXPIRE', p .. 'seat:' .. f[1], ttl)
if f[2] ~= '' then
  redis.call('EXPIRE', p .. 'seat:' .. f[2], ttl)
else
  local e = now() + ttl
  redis.call('ZADD', p .. 'expiry', 'XX', e, ARGV[2])
  if f[3] ~= '' then
    redis.call('ZADD', p .. 'addr:' .. f[3], 'XX', e, ARGV[2])
    redis.call('EXPIRE', p .. 'addr:' .. f[3], ttl + 1)
  end
end
return 'ok'
)"};

// Keeps the epoch there is, or sets ARGV[2] as the first.
const RedisMatchStore::Script kEpoch{R"(
redis.call('SET', p .. 'epoch', ARGV[2], 'NX')
return redis.call('GET', p .. 'epoch')
)"};

// A match put back under its id (ARGV[2]), listed again when it still waits for its guest
// (ARGV[5] empty); ids handed out later stay above it. It counts for no address: the one that
// created it is not known any more.
const RedisMatchStore::Script kRestore{R"(
local key = p .. 'match:' .. ARGV[2]
if redis.call('EXISTS', key) == 1 then return 'ok' end
local ttl = tonumber(ARGV[6])
redis.call('HSET', key, 'name', ARGV[7], 'size', '2', 'instance', ARGV[3], 'relayHost', ARGV[8],
           'relayPort', ARGV[9], 'host', ARGV[4], 'guest', ARGV[5], 'addr', '')
redis.call('EXPIRE', key, ttl)
redis.call('SET', p .. 'seat:' .. ARGV[4], ARGV[2] .. ' 0', 'EX', ttl)
if ARGV[5] ~= '' then
  redis.call('SET', p .. 'seat:' .. ARGV[5], ARGV[2] .. ' 1', 'EX', ttl)
else
  redis.call('ZADD', p .. 'open', ARGV[2], ARGV[2])
  redis.call('ZADD', p .. 'expiry', now() + ttl, ARGV[2])
  redis.call('HSET', p .. 'names', ARGV[2], string.lower(ARGV[7]))
end
local next = tonumber(redis.call('GET', p .. 'nextid') or '0')
if next < tonumber(ARGV[2]) then redis.call('SET', p .. 'nextid', ARGV[2]) end
return 'ok'
)"};

const RedisMatchStore::Script kFindSeat{R"(
local s = redis.call('GET', p .. 'seat:' .. ARGV[2])
if not s then return {} end
local sp = string.find(s, ' ', 1, true)
local id = string.sub(s, 1, sp - 1)
local f = redis.call('HMGET', p .. 'match:' .. id, 'instance', 'name', 'relayHost', 'relayPort')
if not f[1] then return {} end
return {id, string.sub(s, sp + 1), f[1], f[2], f[3], f[4]}
)"};

const RedisMatchStore::Script kExists{R"(
return redis.call('EXISTS', p .. 'match:' .. ARGV[2])
)"};

// kList lowers only the stored name and compares it with the filter as given, so List must lower
// the filter first.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The whole text has to be a number. For "12x" from_chars has already written 12, so the fallback
// is returned explicitly.
int ToInt(const std::string& text, int fallback) {
  int value = fallback;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

// Owns one hiredis reply and frees it, nested elements included. A copy would free the same reply
// twice, so Eval hands it out through a unique_ptr.
struct RedisMatchStore::Reply {
  redisReply* reply = nullptr;
  ~Reply() {
    if (reply)
      freeReplyObject(reply);
  }
  // Gives an empty string for a missing reply or another type; Create and StatusResult both turn
  // that into Unavailable.
  std::string Text() const {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
               ? std::string(reply->str, reply->len)
               : std::string();
  }
  std::size_t Count() const { return reply && reply->type == REDIS_REPLY_ARRAY ? reply->elements : 0; }
  // Does no bounds check: `i` must be below Count(). Nil elements come back as empty text.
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

RedisMatchStore::RedisMatchStore(Address address, int ttlSeconds, Caps caps, std::string prefix)
    : address_(std::move(address)), ttl_(ttlSeconds), caps_(caps), prefix_(std::move(prefix)) {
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
  ForgetPages();
  downUntil_ = SteadySeconds() + kDownSeconds;
  if (!down_.exchange(true))
    engine::Log::Warning("Redis is not reachable: " + why + "; calls fail at once until it answers again");
}

std::unique_ptr<RedisMatchStore::Reply> RedisMatchStore::Eval(const Script& script,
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
  // By its digest first: the server keeps a script it has run once, until it restarts.
  std::vector<const char*> argv{"EVALSHA", script.sha.c_str(), "0", prefix_.c_str()};
  std::vector<std::size_t> lengths{7, script.sha.size(), 1, prefix_.size()};
  for (const std::string& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  auto reply = std::make_unique<Reply>();
  auto send = [&] {
    reply->reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  };
  send();
  if (reply->reply && reply->reply->type == REDIS_REPLY_ERROR &&
      std::string_view(reply->reply->str, reply->reply->len).rfind("NOSCRIPT", 0) == 0) {
    freeReplyObject(reply->reply);
    argv[0] = "EVAL";
    lengths[0] = 4;
    argv[1] = script.text.c_str();
    lengths[1] = script.text.size();
    send();
  }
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

MatchStore::Result RedisMatchStore::Create(MatchRecord& record, const std::string& hostDigest,
                                           const std::string& address) {
  const auto reply =
      Eval(kCreate, {record.name, std::to_string(record.size), record.instance, record.relayHost,
                     std::to_string(record.relayPort), hostDigest, std::to_string(ttl_), address,
                     std::to_string(caps_.openPerAddress), std::to_string(caps_.open), Epoch()});
  const std::string text = reply ? reply->Text() : std::string();
  if (text == "address-full")
    return Result::AddressFull;
  if (text == "list-full")
    return Result::ListFull;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return Result::Unavailable;
  record.id = text;
  record.players = 1;
  ForgetPages();
  return Result::Ok;
}

bool RedisMatchStore::CachedPage(const std::string& key, std::vector<MatchRecord>& matches) {
  std::lock_guard lock(pagesMutex_);
  const auto it = pages_.find(key);
  if (it == pages_.end() || it->second.until <= SteadySeconds())
    return false;
  matches = it->second.matches;
  return true;
}

void RedisMatchStore::KeepPage(const std::string& key, const std::vector<MatchRecord>& matches) {
  std::lock_guard lock(pagesMutex_);
  // Pages asked for by many different keys (pages, filters) cost no more than this many.
  if (pages_.size() >= kPagesKept && !pages_.count(key))
    pages_.clear();
  pages_[key] = Page{SteadySeconds() + kPageSeconds, matches};
}

void RedisMatchStore::ForgetPages() {
  std::lock_guard lock(pagesMutex_);
  pages_.clear();
}

MatchStore::Result RedisMatchStore::List(int page, int pageSize, const std::string& nameFilter,
                                         std::vector<MatchRecord>& matches) {
  matches.clear();
  const std::string filter = Lower(nameFilter);
  const std::string key = std::to_string(page) + " " + std::to_string(pageSize) + " " + filter;
  if (CachedPage(key, matches))
    return Result::Ok;
  const auto reply =
      Eval(kList, {std::to_string(page), std::to_string(pageSize), filter, std::to_string(caps_.filterScan)});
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
  KeepPage(key, matches);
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
  ForgetPages();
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

// Translates the status words of kLeave and kKeepAlive; anything else, an empty text included,
// counts as Unavailable.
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
  const Result result = reply ? StatusResult(reply->Text()) : Result::Unavailable;
  if (result == Result::Ok)
    ForgetPages();
  return result;
}

MatchStore::Result RedisMatchStore::KeepAlive(const std::string& id, const std::string& digest) {
  // The epoch is left to the relay's touches: a host's keep-alive for a forgotten match is told
  // it is not there (its relay puts it back when it carries it).
  const auto reply = Eval(kKeepAlive, {id, std::to_string(ttl_), digest, Epoch(), SeatToken::Make(), "1"});
  if (reply && reply->Text().rfind("forgotten ", 0) == 0)
    return Result::NotFound;
  return reply ? StatusResult(reply->Text()) : Result::Unavailable;
}

MatchStore::Result RedisMatchStore::Touch(const std::string& id) {
  return RelayLook(id, true);
}

MatchStore::Result RedisMatchStore::Check(const std::string& id) {
  return RelayLook(id, false);
}

MatchStore::Result RedisMatchStore::RelayLook(const std::string& id, bool lengthen) {
  const auto reply =
      Eval(kKeepAlive, {id, std::to_string(ttl_), "", Epoch(), SeatToken::Make(), lengthen ? "1" : "0"});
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

MatchStore::Result RedisMatchStore::Restore(const MatchRecord& record, const std::string& hostDigest,
                                            const std::string& guestDigest) {
  const auto reply =
      Eval(kRestore, {record.id, record.instance, hostDigest, guestDigest, std::to_string(ttl_), record.name,
                      record.relayHost, std::to_string(record.relayPort)});
  ForgetPages();
  return reply ? StatusResult(reply->Text()) : Result::Unavailable;
}

std::optional<SeatRecord> RedisMatchStore::FindSeat(const std::string& digest) {
  const auto reply = Eval(kFindSeat, {digest});
  if (!reply || reply->Count() != 6)
    return std::nullopt;
  return SeatRecord{reply->At(0), ToInt(reply->At(1), 0), reply->At(2),
                    reply->At(3), reply->At(4),           static_cast<std::uint16_t>(ToInt(reply->At(5), 0))};
}

bool RedisMatchStore::Exists(const std::string& id) {
  const auto reply = Eval(kExists, {id});
  // An unreachable server says nothing about the match: keep it rather than cut a live game.
  if (!reply)
    return true;
  // EXISTS on a single key answers 1 or 0 as an integer.
  return reply->reply->type == REDIS_REPLY_INTEGER && reply->reply->integer == 1;
}

}  // namespace matchmaker
