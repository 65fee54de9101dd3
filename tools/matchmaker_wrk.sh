#!/usr/bin/env bash
# wrk -t8 -c1000 -d20s on GET /matches (10 matches listed) of a bocce-matchmaker on loopback,
# then the same against nginx serving the very same body as a static file from a temporary
# folder, so that the two numbers stand side by side. Bounded: two 20 s runs; loopback only.
# Needs wrk and nginx: scripts/install-deps.sh --load.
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

# One address opens all 1000 connections here, so the per-address caps are lifted for the run.
"$service" --port 0 --relay-port 0 --requests-per-second 0 --http-connections 4000 \
  --http-connections-per-address 4000 >"$work/service.out" 2>"$work/service.err" &
pids+=($!)
service_pid=$!
for _ in $(seq 100); do
  grep -q listening "$work/service.out" 2>/dev/null && break
  sleep 0.05
done
port="$(sed -n 's/.*listening: http \([0-9]*\) relay.*/\1/p' "$work/service.out")"
for i in $(seq 10); do
  curl -s -o /dev/null --noproxy '*' -H 'Content-Type: application/json' \
    -d "{\"name\":\"match $i\",\"size\":2}" "http://127.0.0.1:$port/matches"
done
curl -s --noproxy '*' "http://127.0.0.1:$port/matches" >"$work/matches"
echo "== bocce-matchmaker (pid $service_pid), GET /matches, $(wc -c <"$work/matches") bytes; $(uptime)"
wrk -t8 -c1000 -d"${seconds}s" --latency "http://127.0.0.1:$port/matches" | grep -E "Latency|99%|Requests/sec|Socket errors|requests in|Non-2xx"
echo "service RSS: $(grep VmHWM /proc/$service_pid/status)"

mkdir -p "$work/www" "$work/logs"
cp "$work/matches" "$work/www/matches"
# nginx's workers run as another user: they must be able to read the file.
chmod 755 "$work" "$work/www"
chmod 644 "$work/www/matches"
nginx_port=$((port + 7))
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
