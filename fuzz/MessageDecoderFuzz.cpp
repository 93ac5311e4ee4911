// libFuzzer target for the room service message decoder: any bytes must decode or be refused
// without a crash, a leak or unbounded allocation, and whatever decodes must survive a round trip.
#include <cstdint>
#include <cstdlib>

#include "engine/net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::net::Message message;
    if (eng::net::Decode(data, size, message)) {
        const std::vector<std::uint8_t> again = eng::net::Encode(message);
        eng::net::Message back;
        if (!eng::net::Decode(again.data(), again.size(), back)) std::abort();
        if (!(back.parameters == message.parameters) || back.kind != message.kind ||
            back.code != message.code || back.text != message.text)
            std::abort();
    }
    eng::net::Value value;
    eng::net::DecodeValue(data, size, value);
    return 0;
}
