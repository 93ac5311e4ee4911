// Prometheus text of the load-handling counters; names continue lumiwing_rooms_*.
#include "server/OverloadMetrics.h"

namespace rooms {

// Writes each counter as Prometheus text: a HELP line, a TYPE line, then its samples. Plain values
// go through one helper, while the two labelled families are written out by hand. Every value is
// loaded on its own as its line is written, so a service loop that keeps counting meanwhile can
// leave the lines of one answer a moment apart.
void OverloadMetrics::Render(std::ostream& out) const {
    // `value` is auto because the gauges are signed and the totals unsigned; both print as plain
    // numbers here.
    auto single = [&](const char* name, const char* type, const char* help, auto value) {
        out << "# HELP lumiwing_rooms_" << name << ' ' << help << "\n# TYPE lumiwing_rooms_" << name << ' '
            << type << "\nlumiwing_rooms_" << name << ' ' << value << '\n';
    };
    single("overloaded", "gauge", "1 while the service is overloaded.", overloaded.load());
    single("overloads_total", "counter", "Times the service became overloaded.", overloads.load());
    single("waiting_bytes", "gauge", "Message bytes waiting in the peer queues.", waitingBytes.load());
    single("receive_backlog_bytes", "gauge", "Bytes the kernel holds unread for the service.",
           receiveBacklogBytes.load());
    single("receive_drops_total", "counter", "Datagrams the kernel dropped: receive buffer full.",
           receiveDrops.load());
    single("send_hold_ms", "gauge",
           "How long each peer's messages gather before they are sent (0: not behind).", holdMs.load());
    single("send_rate_limit", "gauge", "Peer queues handed to the network per second at most (0: no limit).",
           sendRate.load());
    single("behind_total", "counter", "Times the service fell behind and began to gather messages.",
           holds.load());
    // HELP and TYPE may appear only once per metric name, so samples that differ only in their
    // label share one header, which the helper would repeat for each.
    out << "# HELP lumiwing_rooms_shed_total Waiting messages shed under load.\n"
           "# TYPE lumiwing_rooms_shed_total counter\n"
        << "lumiwing_rooms_shed_total{kind=\"unreliable\"} " << shedUnreliable.load() << '\n'
        << "lumiwing_rooms_shed_total{kind=\"stale_position\"} " << shedStale.load() << '\n';
    out << "# HELP lumiwing_rooms_overload_closes_total Peers refused or closed because of load.\n"
           "# TYPE lumiwing_rooms_overload_closes_total counter\n"
        << "lumiwing_rooms_overload_closes_total{reason=\"refused_connect\"} " << refusedOverloaded.load()
        << '\n'
        << "lumiwing_rooms_overload_closes_total{reason=\"too_slow\"} " << closedSlow.load() << '\n'
        << "lumiwing_rooms_overload_closes_total{reason=\"overloaded\"} " << closedOverloaded.load() << '\n';
}

}  // namespace rooms
