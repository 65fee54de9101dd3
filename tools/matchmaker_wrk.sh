#!/usr/bin/env bash
# wrk -t8 -c1000 -d20s on GET /matches (10 matches listed) of a bocce-matchmaker on loopback,
# first with its list in memory, then with it in a redis-server of the script's own, then the
# same against nginx serving the very same body as a static file from a temporary folder, so
# that the numbers stand side by side. Bounded: three 20 s runs; loopback only.
# Needs wrk, nginx and redis-server: scripts/install-deps.sh --load.
# Usage: tools/matchmaker_wrk.sh PATH-TO-bocce-matchmaker [SECONDS]
set -euo pipefail
service="${1:?the bocce-matchmaker binary}"
seconds="${2:-20}"
bash "$(dirname "$0")/../scripts/install-deps.sh" --load
work="$(mktemp -d /tmp/bocce-wrk-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

redis_port=$(python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$work" \
  >"$work/redis.out" 2>&1 &
pids+=($!)

# Starts the service (with any extra flags), lists 10 matches, and runs wrk on its list. One
# address opens all 1000 connections here, so the per-address caps are lifted for the run.
run_service() {
  local label="$1"
  shift
  "$service" --port 0 --relay-port 0 --requests-per-second 0 --http-connections 4000 \
    --http-connections-per-address 4000 "$@" >"$work/service.out" 2>"$work/service.err" &
  pids+=($!)
  local service_pid=$!
  for _ in $(seq 100); do
    grep -q listening "$work/service.out" 2>/dev/null && break
    sleep 0.05
  done
  port="$(sed -n 's/.*listening: http \([0-9]*\) relay.*/\1/p' "$work/service.out")"
  [ -n "$port" ] || { echo "the service did not start:"; cat "$work/service.err"; exit 1; }
  for i in $(seq 10); do
    curl -s -o /dev/null --noproxy '*' -H 'Content-Type: application/json' \
      -d "{\"name\":\"match $i\",\"size\":2}" "http://127.0.0.1:$port/matches"
  done
  curl -s --noproxy '*' "http://127.0.0.1:$port/matches" >"$work/matches"
  echo "== bocce-matchmaker, $label (pid $service_pid), GET /matches, $(wc -c <"$work/matches") bytes; $(uptime)"
  wrk -t8 -c1000 -d"${seconds}s" --latency "http://127.0.0.1:$port/matches" | grep -E "Latency|99%|Requests/sec|Socket errors|requests in|Non-2xx"
  echo "service RSS: $(grep VmHWM /proc/$service_pid/status)"
  kill "$service_pid"
  wait "$service_pid" 2>/dev/null || true
}

run_service "list in memory"
for _ in $(seq 100); do
  redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
  sleep 0.05
done
run_service "list in Redis" --redis "redis://127.0.0.1:$redis_port"

mkdir -p "$work/www" "$work/logs"
cp "$work/matches" "$work/www/matches"
# nginx's workers run as another user: they must be able to read the file.
chmod 755 "$work" "$work/www"
chmod 644 "$work/www/matches"
nginx_port=$(python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])")
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$nginx_port backlog=4096;
    root $work/www;
    default_type application/json;
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" -g 'daemon off;' &
pids+=($!)
sleep 0.5
echo "== nginx, the same body as a static file; $(uptime)"
wrk -t8 -c1000 -d"${seconds}s" --latency "http://127.0.0.1:$nginx_port/matches" | grep -E "Latency|99%|Requests/sec|Socket errors|requests in|Non-2xx"
