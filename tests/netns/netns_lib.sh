# Test networks of network namespaces, for the scripts beside this file (sourced, POSIX sh).
#
# netns_setup N makes N devices h1..hN, each a namespace with loopback and one link eth0 at
# 10.77.K.i/24, all on one bridge inside a switch namespace of their own. With NETNS_NO_BRD=1 the
# addresses are added without a broadcast address, as some network set-ups leave them. Nothing is added to the
# namespace the tests run in, and broadcasts stay on the bridge. netns_cleanup (run on exit)
# stops what the test started in the namespaces and deletes them.
#
# Namespaces need root (CI runs as root); elsewhere netns_require prints why and exits 77, which
# CTest reports as skipped.

NETNS_PREFIX="bt$$"
NETNS_SUBNET=$((($$ % 200) + 20))
NETNS_COUNT=0

netns_require() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: network namespaces need root (this test runs as $(id -un))"
    exit 77
  fi
  for tool in ip "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
  if ! ip netns add "${NETNS_PREFIX}probe" 2>/dev/null; then
    echo "SKIP: this system does not let the test make network namespaces"
    exit 77
  fi
  ip netns del "${NETNS_PREFIX}probe"
}

netns_name() { echo "${NETNS_PREFIX}h$1"; }
netns_switch() { echo "${NETNS_PREFIX}sw"; }
netns_ip() { echo "10.77.${NETNS_SUBNET}.$1"; }

netns_setup() {
  NETNS_COUNT=$1
  sw=$(netns_switch)
  ip netns add "$sw"
  ip -n "$sw" link set lo up
  ip -n "$sw" link add br0 type bridge
  ip -n "$sw" link set br0 up
  i=1
  while [ "$i" -le "$NETNS_COUNT" ]; do
    ns=$(netns_name "$i")
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    ip -n "$sw" link add "v$i" type veth peer name eth0 netns "$ns"
    ip -n "$sw" link set "v$i" master br0
    ip -n "$sw" link set "v$i" up
    if [ "${NETNS_NO_BRD:-0}" = 1 ]; then
      ip -n "$ns" addr add "$(netns_ip "$i")/24" dev eth0
    else
      ip -n "$ns" addr add "$(netns_ip "$i")/24" brd + dev eth0
    fi
    ip -n "$ns" link set eth0 up
    i=$((i + 1))
  done
}

# Runs a command in device i's namespace.
netns_exec() {
  i=$1
  shift
  ip netns exec "$(netns_name "$i")" "$@"
}

# Starts a command in device i's namespace in the background; NETNS_PID is its process (ip
# enters the namespace and then becomes the command, so signals reach the command itself).
netns_start() {
  i=$1
  shift
  ip netns exec "$(netns_name "$i")" "$@" &
  NETNS_PID=$!
}

netns_cleanup() {
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep "^${NETNS_PREFIX}"); do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  done
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep "^${NETNS_PREFIX}"); do
    ip netns del "$ns" 2>/dev/null
  done
}

# Waits until FILE holds a line matching PATTERN, for at most SECONDS (real processes: there is
# no clock to drive). Prints nothing; false on time-out.
netns_wait_for() {
  file=$1
  pattern=$2
  tenths=$(($3 * 10))
  while [ "$tenths" -gt 0 ]; do
    if grep -q "$pattern" "$file" 2>/dev/null; then return 0; fi
    sleep 0.1
    tenths=$((tenths - 1))
  done
  return 1
}

# Milliseconds since the epoch.
netns_now_ms() { date +%s%3N; }
