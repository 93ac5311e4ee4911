#!/usr/bin/env bash
# Capacity benchmark of the room service: one lumiwing-rooms, 4,095 simulated clients in rooms of 16
# at 3 events/s with 250-byte payloads, then the raw ENet loopback echo rate as the reference limit.
# Usage: bench/net/capacity.sh [seconds=60] [clients=4095]   (after scripts/build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build/default}"
seconds="${1:-60}"
clients="${2:-4095}"
ulimit -n 16384 2>/dev/null || ulimit -n "$(ulimit -Hn)"

log="$(mktemp /tmp/lumiwing-capacity.XXXXXX.log)"
"$build/apps/lumiwing-rooms/lumiwing-rooms" --bind 127.0.0.1 --port 0 --log-file "$log" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do grep -q "listening on" "$log" && break; sleep 0.05; done
port="$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | head -1 | cut -d: -f2)"

echo "== load: $clients clients, rooms of 16, 3 events/s, 250-byte payloads, ${seconds}s"
load="$("$build/apps/lumiwing-loadgen/lumiwing-loadgen" --server "127.0.0.1:$port" --clients "$clients" \
  --room-size 16 --rate 3 --payload-bytes 250 --seconds "$seconds" --server-pid "$server" --json || true)"
echo "$load"
kill -TERM "$server"; wait "$server" || true

echo "== reference: raw ENet loopback echo (64 peers, 32 in flight each, 250 bytes, 10 s)"
echo_json="$("$build/bench/net/enet_echo_bench" 64 32 10 250)"
echo "$echo_json"

python3 - "$load" "$echo_json" <<'PY'
import json, sys
load, echo = json.loads(sys.argv[1]), json.loads(sys.argv[2])
delivered, reference = load["deliveredPerSecond"], echo["echoesPerSecond"]
cpu = load["serverCpuSeconds"]
print(f"delivered events/s {delivered:.0f}; ENet echo reference {reference:.0f}/s; ratio {delivered / reference:.2f}")
print(f"lost {load['lost']}, duplicated {load['duplicated']}, relay p50 {load['latencyMs']['p50']} ms, "
      f"p99 {load['latencyMs']['p99']} ms, max {load['latencyMs']['max']} ms")
if cpu is not None:
    print(f"server cpu {cpu:.2f} s over {load['seconds']:.1f} s = {cpu / load['seconds']:.2f} cores")
PY
