// Prometheus text form of the room service counters.
#include "server/Metrics.h"

#include <sstream>

namespace rooms {

// Gives the reason label of a refusal. With no default case, a compiler that warns about switches
// can point out an enumerator added without a label; Count and values outside the enum end at
// "unknown".
const char* Name(Refusal r) {
    switch (r) {
        case Refusal::Version:
            return "version";
        case Refusal::Application:
            return "application";
        case Refusal::UserLimit:
            return "user_limit";
        case Refusal::RoomFull:
            return "room_full";
        case Refusal::PayloadTooLarge:
            return "payload_too_large";
        case Refusal::BadOperation:
            return "bad_operation";
        case Refusal::HelloTimeout:
            return "hello_timeout";
        case Refusal::ReservedCode:
            return "reserved_code";
        case Refusal::PacketTooLarge:
            return "packet_too_large";
        case Refusal::Count:
            break;
    }
    return "unknown";
}

// These strings go between quotes in the text form without escaping, so a label must hold no
// quote, backslash or line break.
const char* Name(Drop d) {
    switch (d) {
        case Drop::RateOperations:
            return "rate_operations";
        case Drop::RateBytes:
            return "rate_bytes";
        case Drop::UnknownTarget:
            return "unknown_target";
        case Drop::Count:
            break;
    }
    return "unknown";
}

// Each counter is loaded separately, so one text can mix moments: an event counted during
// rendering may show in a later line but not in an earlier one.
std::string Metrics::RenderPrometheus() const {
    std::ostringstream out;
    // The value is auto because the gauges are signed and the counters unsigned. Name "rooms" with
    // value 3 gives the sample line "lumiwing_rooms_rooms 3".
    auto single = [&](const char* name, const char* type, const char* help, auto value) {
        out << "# HELP lumiwing_rooms_" << name << ' ' << help << "\n# TYPE lumiwing_rooms_" << name << ' '
            << type << "\nlumiwing_rooms_" << name << ' ' << value << '\n';
    };
    single("peers", "gauge", "Connected peers.", peers.load());
    single("rooms", "gauge", "Open rooms.", rooms.load());
    single("events_in_total", "counter", "Events raised by clients.", eventsIn.load());
    single("events_out_total", "counter", "Events delivered to clients.", eventsOut.load());
    single("bytes_in_total", "counter", "Message bytes received.", bytesIn.load());
    single("bytes_out_total", "counter", "Message bytes sent.", bytesOut.load());
    single("malformed_total", "counter", "Malformed messages dropped.", malformed.load());
    out << "# HELP lumiwing_rooms_refusals_total Refused connects, joins and operations.\n"
           "# TYPE lumiwing_rooms_refusals_total counter\n";
    // The index is the enumerator's value, so slot 3 is written as room_full. Reasons still at
    // zero are written too, which gives each series a starting point.
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        out << "lumiwing_rooms_refusals_total{reason=\"" << Name(static_cast<Refusal>(i)) << "\"} "
            << refusals[i].load() << '\n';
    }
    out << "# HELP lumiwing_rooms_drops_total Messages or targets dropped.\n"
           "# TYPE lumiwing_rooms_drops_total counter\n";
    for (std::size_t i = 0; i < drops.size(); ++i) {
        out << "lumiwing_rooms_drops_total{reason=\"" << Name(static_cast<Drop>(i)) << "\"} "
            << drops[i].load() << '\n';
    }
    load.Render(out);
    return out.str();
}

}  // namespace rooms
