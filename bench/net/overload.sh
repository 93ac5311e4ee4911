#!/usr/bin/env bash
# Overload-and-recovery benchmark of the room service: one lumiwing-rooms, then three load runs against
# it one after the other: at the knee (the peak delivery rate), at twice the knee's event rate, and the
# knee's load again right after. Prints each run's JSON and a summary with the goals' figures.
# Usage: bench/net/overload.sh [seconds=20] [clients=4095] [knee-rate=3] [overload-rate=2*knee]
#        ROOMS=path/to/lumiwing-rooms picks another server binary (e.g. an older build to compare);
#        ROOMS_NICE=0 runs it at the load generator's priority (default -10, needs root).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build/default}"
seconds="${1:-20}"
clients="${2:-4095}"
knee="${3:-3}"
over="${4:-$(python3 -c "print(2 * $knee)")}"
rooms="${ROOMS:-$build/apps/lumiwing-rooms/lumiwing-rooms}"
loadgen="$build/apps/lumiwing-loadgen/lumiwing-loadgen"
ulimit -n 16384 2>/dev/null || ulimit -n "$(ulimit -Hn)"

log="$(mktemp /tmp/lumiwing-overload.XXXXXX.log)"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
# The server runs at a higher priority than the load generator's threads on the same machine, as it
# would on a machine of its own; without that, the measurement is of the scheduler's share.
nice -n "${ROOMS_NICE:--10}" "$rooms" --bind 127.0.0.1 --port 0 --log-file "$log" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q "listening on" "$log" && break; sleep 0.05; done
port="$(grep -o 'listening on 127.0.0.1:[0-9]*' "$log" | head -1 | cut -d: -f2)"

run() {
  "$loadgen" --server "127.0.0.1:$port" --clients "$clients" --room-size 16 --rate "$1" --payload-bytes 250 \
    --seconds "$seconds" --server-pid "$server" --json || true
}
echo "== knee: $clients clients x $knee events/s, ${seconds}s"
peak="$(run "$knee")"; echo "$peak"
echo "== overload: $clients clients x $over events/s, ${seconds}s"
overload="$(run "$over")"; echo "$overload"
echo "== right after: $clients clients x $knee events/s, ${seconds}s"
after="$(run "$knee")"; echo "$after"
rss="$(awk '/VmHWM/ {print $2}' "/proc/$server/status")"
kill -TERM "$server"; wait "$server" || true
echo "== server log ($log): overload lines"
grep -E "\] overloaded:|\] overload over|too slow|\] behind:|\] caught up" "$log" | head -20 || true
echo "refused while overloaded: $(grep -c "refused.*overloaded, try again" "$log" || true)," \
  "closed to end an overload: $(grep -c "shed: the server is overloaded" "$log" || true)," \
  "closed as too slow: $(grep -c "too slow:" "$log" || true)"
echo "server peak RSS ${rss} KiB"

python3 - "$peak" "$overload" "$after" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import json, sys
peak, over, after = (json.loads(a) for a in sys.argv[1:4])
def line(name, r):
    cpu = r["serverCpuSeconds"]
    cores = f"{cpu / r['seconds']:.2f} cores" if cpu is not None else "cpu unknown"
    print(f"{name:>10}: joined {r['joined']}/{r['clients']}, dropped {r['dropped']}, "
          f"delivered {r['deliveredPerSecond']:.0f}/s, lost {r['lost']}, "
          f"p50 {r['latencyMs']['p50']} ms, p99 {r['latencyMs']['p99']} ms, server {cores}, "
          f"{r.get('threads', '?')} client threads, {r.get('clientSocketDrops', '?')} datagrams dropped "
          f"on the clients' sockets")
line("knee", peak); line("overload", over); line("after", after)
print(f"load average before {sys.argv[4]}, after {sys.argv[5]} (the figures need a quiet machine)")
top = max(peak["deliveredPerSecond"], 1)
ratio = over["deliveredPerSecond"] / top
kept = over["joined"] - over["dropped"]
ok = after["joined"] == after["clients"] and after["dropped"] == 0 and after["lost"] == 0
p99 = after["latencyMs"]["p99"]
print("== goals")
print(f"twice the knee delivers {ratio:.2f} of the knee's rate to the {kept} peers it kept "
      f"(goal >= 0.80): {'met' if ratio >= 0.80 else 'NOT met'}")
print(f"the knee right after: {'nothing lost, nobody dropped' if ok else 'NOT clean'}, p99 {p99} ms "
      f"(goal: clean, p99 <= 5 ms): {'met' if ok and p99 <= 5 else 'NOT met'}")
PY
