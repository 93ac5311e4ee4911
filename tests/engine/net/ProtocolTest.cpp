// Tests of the room service values and wire codec: round trips of every message kind, the exact
// bytes documented in docs/protocol.md, agreement with an independent msgpack library, and
// malformed input of every shape the decoder must refuse.
#include <gtest/gtest.h>

#include <limits>
#include <msgpack.hpp>
#include <stdexcept>

#include "engine/net/Protocol.h"

namespace eng::net {
namespace {

// Checks the codec from both sides: messages built with the factory functions are encoded and
// decoded again, and handwritten bytes are fed straight to the decoder. Small helpers supply the
// data: one prints bytes as hex for comparison, one builds buffers from literals, one makes a
// payload of mixed value kinds, and one builds deeply nested input. The payload is shared by the
// round-trip, library and truncation tests, so changing it affects all three. The refusal tests
// expect a false result, and the table of malformed inputs also expects an error text.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Takes ints so that hex literals and characters such as 'a' can share one list; each is then
// narrowed to a byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// Mixes text, empty text, integer, bool, null, integer array and a nested table. The order
// matters: the library test reads entry 0 as "name" and entry 6 as "ids", so new entries belong at
// the end.
Hashtable SamplePayload() {
    Hashtable payload;
    payload.Add("name", "Bee");
    payload.Add("x", "12.50");
    payload.Add("lives", std::int32_t{3});
    payload.Add("modus", "");
    payload.Add("flag", true);
    payload.Add("none", nullptr);
    // The elements need different widths on the wire: 1 and -1 take a single byte, 300 needs two
    // bytes after its marker and the minimum needs four.
    payload.Add("ids", IntArray{1, -1, 300, std::numeric_limits<std::int32_t>::min()});
    Hashtable inner;
    inner.Add("deep", std::int32_t{-40000});
    payload.Add("inner", inner);
    return payload;
}

TEST(HashtableTest, KeepsInsertionOrderAndRefusesDuplicateAdd) {
    Hashtable t;
    t.Add("b", std::int32_t{1});
    t.Add("a", std::int32_t{2});
    // Set on an existing key replaces the value in place, so "b" keeps position 0 and now holds 3.
    t.Set("b", std::int32_t{3});
    EXPECT_THROW(t.Add("a", std::int32_t{9}), std::invalid_argument);
    ASSERT_EQ(t.Count(), 2u);
    EXPECT_EQ(t.KeyAt(0), "b");
    EXPECT_EQ(*t.ValueAt(0).AsInt(), 3);
    EXPECT_EQ(*t.Find("a")->AsInt(), 2);  // the refused Add changed nothing
    EXPECT_TRUE(t.Remove("b"));
    // Removing the first entry moves the later ones up, so "a" is now at index 0.
    EXPECT_EQ(t.KeyAt(0), "a");
}

TEST(ProtocolTest, EveryMessageKindRoundTrips) {
    ParameterTable params;
    params.Set(ParamKey::RoomName, "Golden Pond2");
    params.Set(ParamKey::LobbyName, "Butterfly_lobby");
    params.Set(ParamKey::Data, SamplePayload());
    params.Set(ParamKey::ActorList, IntArray{1, 2, 3});
    ParameterTable nested;
    nested.Set(7, std::int32_t{7});
    params.Set(1, nested);
    // Longer than 65535 bytes, so the length no longer fits in 16 bits.
    params.Set(2, std::string(70000, 'x'));  // str32
    // The short msgpack array header holds at most 15 elements, so twenty force the 16-bit form.
    IntArray longArray(20, 5);
    params.Set(3, longArray);  // array16
    // Twenty entries exceed the 15 of the short map header, and the values from 0 to 19000 vary in
    // width.
    Hashtable wide;
    for (int i = 0; i < 20; ++i)
        wide.Add("k" + std::to_string(i), std::int32_t{i * 1000});
    params.Set(4, wide);  // map16

    const std::vector<Message> messages = {
        Message::Hello("LiteLobby"),
        Message::Welcome(std::numeric_limits<std::int32_t>::max()),
        Message::Refusal(DisconnectReason::UserLimit, "the server is full"),
        Message::Operation(OpCode::Join, params),
        Message::Response(OpCode::Join, ReturnCode::RoomFull, params),
        Message::Response(OpCode::Leave, ReturnCode::NotInRoom),
        Message::Event(EventCode::Leave, params),
        Message::Ping(-5),
        Message::Pong(123456, 0),
    };
    for (const Message& m : messages) {
        const std::vector<std::uint8_t> bytes = Encode(m);
        // A fresh object for each message keeps fields of an earlier one from hiding something the
        // decoder failed to set.
        Message back;
        const DecodeResult r = Decode(bytes.data(), bytes.size(), back);
        // Stops here on failure, because comparing the fields of a refused message would only add
        // noise.
        ASSERT_TRUE(r) << "kind " << static_cast<int>(m.kind) << ": " << r.error;
        // All fields are compared for every kind, so those a kind does not send must also match
        // the original object.
        EXPECT_EQ(back.kind, m.kind);
        EXPECT_EQ(back.code, m.code);
        EXPECT_EQ(back.returnCode, m.returnCode);
        EXPECT_EQ(back.time, m.time);
        EXPECT_EQ(back.serverTime, m.serverTime);
        EXPECT_EQ(back.text, m.text);
        EXPECT_EQ(back.parameters, m.parameters) << ToDebugString(back.parameters);
    }
}

TEST(ProtocolTest, IntegersRoundTripAtEveryWidth) {
    // The values sit on both sides of each msgpack width boundary, for example 127 and 128, 255
    // and 256, -32 and -33, or -32768 and -32769.
    for (std::int32_t v :
         {0, 1, 127, 128, 255, 256, 65535, 65536, -1, -32, -33, -128, -129, -32768, -32769,
          std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        std::vector<std::uint8_t> bytes;
        EncodeValue(Value(v), bytes);
        Value back;
        ASSERT_TRUE(DecodeValue(bytes.data(), bytes.size(), back)) << v;
        // AsInt returns a pointer, so it is checked before being dereferenced; null here would
        // mean the value came back as another type.
        ASSERT_NE(back.AsInt(), nullptr);
        EXPECT_EQ(*back.AsInt(), v);
        // The size computed in advance must equal the number of bytes actually written, at every
        // width.
        EXPECT_EQ(EncodedSize(Value(v)), bytes.size());
    }
}

// docs/protocol.md shows these bytes; the test keeps the document exact.
TEST(ProtocolTest, DocumentedBytes) {
    // Tables are written in the order they were filled. RoomName is set first, so its key cc ff
    // comes before cc f2; swapping the two calls would change the expected bytes.
    ParameterTable join;
    join.Set(ParamKey::RoomName, "Pond1");
    join.Set(ParamKey::LobbyName, "lob");
    ParameterTable raise;
    raise.Set(ParamKey::Code, std::int32_t{17});
    Hashtable talk;
    talk.Add("talk", "hi");
    raise.Set(ParamKey::Data, talk);
    raise.Set(ParamKey::ActorList, IntArray{2});
    ParameterTable number;
    number.Set(ParamKey::ActorNr, std::int32_t{1});
    ParameterTable event;
    event.Set(ParamKey::ActorNr, std::int32_t{1});
    event.Set(ParamKey::Data, talk);
    ParameterTable list;
    Hashtable counts;
    counts.Add("Pond1", std::int32_t{3});
    list.Set(ParamKey::Data, counts);

    // The first byte is an array header (93 means three fields), followed by the message kind.
    // Numbers above 127 need a marker: 255 is cc ff, 1000 is cd 03 e8 (3 * 256 + 232), and 70000
    // is ce 00 01 11 70. Short text carries its length in the marker, so a9 announces the nine
    // bytes of "LiteLobby". 80 is an empty parameter table, which is still written when there are
    // no parameters.
    const std::vector<std::pair<Message, std::string>> cases = {
        {Message::Hello("LiteLobby"), "93 01 01 a9 4c 69 74 65 4c 6f 62 62 79"},
        {Message::Welcome(1000), "92 02 cd 03 e8"},
        {Message::Refusal(DisconnectReason::UserLimit, "full"), "93 03 02 a4 66 75 6c 6c"},
        {Message::Operation(OpCode::Join, join), "93 04 cc ff 82 cc ff a5 50 6f 6e 64 31 cc f2 a3 6c 6f 62"},
        {Message::Operation(OpCode::Leave, {}), "93 04 cc fe 80"},
        {Message::Operation(OpCode::RaiseEvent, raise),
         "93 04 cc fd 83 cc f4 11 cc f5 81 a4 74 61 6c 6b a2 68 69 cc fc 91 02"},
        {Message::Response(OpCode::Join, ReturnCode::Ok, number), "94 05 cc ff 00 81 cc fe 01"},
        {Message::Response(OpCode::Join, ReturnCode::RoomFull), "94 05 cc ff cd 7f fd 80"},
        {Message::Event(17, event), "93 06 11 82 cc fe 01 cc f5 81 a4 74 61 6c 6b a2 68 69"},
        {Message::Event(EventCode::RoomList, list), "93 06 cc fc 81 cc f5 81 a5 50 6f 6e 64 31 03"},
        {Message::Ping(5), "92 07 05"},
        {Message::Pong(5, 70000), "93 08 05 ce 00 01 11 70"},
    };
    // Comparing hex text rather than raw vectors lets a failure print both sides in the notation
    // of the table above.
    for (const auto& [message, hex] : cases)
        EXPECT_EQ(Hex(Encode(message)), hex);
}

// An independent msgpack implementation reads our bytes, and we read its bytes.
TEST(ProtocolTest, AgreesWithMsgpackLibrary) {
    ParameterTable event;
    event.Set(ParamKey::ActorNr, std::int32_t{3});
    event.Set(ParamKey::Data, SamplePayload());
    const std::vector<std::uint8_t> ours = Encode(Message::Event(19, event));
    // The handle owns the memory behind the unpacked objects, so it must outlive root and the
    // references taken from it.
    msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(ours.data()), ours.size());
    const msgpack::object& root = handle.get();
    ASSERT_EQ(root.type, msgpack::type::ARRAY);
    ASSERT_EQ(root.via.array.size, 3u);
    // 6 is the number of the Event kind on the wire, and 19 is the event code passed in above.
    EXPECT_EQ(root.via.array.ptr[0].as<int>(), 6);
    EXPECT_EQ(root.via.array.ptr[1].as<int>(), 19);
    const msgpack::object& params = root.via.array.ptr[2];
    ASSERT_EQ(params.type, msgpack::type::MAP);
    // 254 is ActorNr (the fe seen in the documented bytes). It comes first because it was set
    // first.
    EXPECT_EQ(params.via.map.ptr[0].key.as<int>(), 254);
    EXPECT_EQ(params.via.map.ptr[0].val.as<int>(), 3);
    const msgpack::object& payload = params.via.map.ptr[1].val;
    ASSERT_EQ(payload.type, msgpack::type::MAP);
    EXPECT_EQ(payload.via.map.ptr[0].key.as<std::string>(), "name");
    EXPECT_EQ(payload.via.map.ptr[0].val.as<std::string>(), "Bee");
    // Entry 6 is "ids". It is read as 64-bit integers, so a minimum that had lost its sign would
    // show up as a large positive number.
    EXPECT_EQ(payload.via.map.ptr[6].val.as<std::vector<std::int64_t>>(),
              (std::vector<std::int64_t>{1, -1, 300, std::numeric_limits<std::int32_t>::min()}));

    // Now the other direction: the library writes an Operation by hand. The counts given to
    // pack_array and pack_map must match the items that follow, since the packer does not check
    // them.
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pk.pack_array(3);
    pk.pack(4);
    // 253 is RaiseEvent; below, 244 is the Code key and 245 the Data key.
    pk.pack(253);
    pk.pack_map(2);
    pk.pack(244);
    pk.pack(30);
    pk.pack(245);
    pk.pack_map(2);
    pk.pack(std::string("id"));
    pk.pack(std::int64_t{7});
    pk.pack(std::string("bb"));
    pk.pack(std::string(""));
    Message theirs;
    ASSERT_TRUE(Decode(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size(), theirs));
    EXPECT_EQ(theirs.kind, MessageKind::Operation);
    EXPECT_EQ(theirs.code, 253);
    const Hashtable* data = theirs.parameters.FindHashtable(ParamKey::Data);
    // The lookup returns null when the key is absent or holds another type, so the test stops
    // before using the pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*data->Find("id")->AsInt(), 7);
    EXPECT_EQ(*data->Find("bb")->AsText(), "");
}

// Builds an otherwise valid Operation whose payload is nested to the given depth. Seven bytes open
// the message, each level adds three, and one byte closes it, so Nested(2) is 14 bytes long.
std::vector<std::uint8_t> Nested(int levels) {
    // [4, 253, {245: {"a": {"a": ... nil}}}]
    std::vector<std::uint8_t> out = Bytes({0x93, 0x04, 0xcc, 0xfd, 0x81, 0xcc, 0xf5});
    for (int i = 0; i < levels; ++i) {
        // One level is a map with a single entry whose key is "a"; its value is whatever gets
        // appended next.
        out.push_back(0x81);
        out.push_back(0xa1);
        out.push_back('a');
    }
    // The nil fills the innermost value. Without it the input would be refused for being cut
    // short, whatever its depth.
    out.push_back(0xc0);
    return out;
}

TEST(ProtocolTest, RefusesMalformedInput) {
    // Each entry pairs a label, printed on failure, with bytes the decoder must refuse. Where a
    // case targets one rule, the rest should stay well formed, or it could be refused for another
    // reason. The huge counts matter because the buffer is tiny: dd ff ff ff ff claims 4294967295
    // elements in a six-byte input, and reserving room for them before looking at the remaining
    // bytes would ask for gigabytes.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"empty buffer", {}},
        {"not an array", Bytes({0x81, 0x01, 0x02})},
        {"empty array", Bytes({0x90})},
        {"unknown kind", Bytes({0x92, 0x63, 0x00})},
        {"kind is text", Bytes({0x92, 0xa1, 'x', 0x00})},
        {"too few fields", Bytes({0x92, 0x04, 0x01})},
        {"too many fields", Bytes({0x94, 0x07, 0x01, 0x02, 0x03})},
        {"op code above a byte", Bytes({0x93, 0x04, 0xcd, 0x01, 0x00, 0x80})},
        {"parameters not a table", Bytes({0x93, 0x04, 0x01, 0x90})},
        {"parameter key above a byte", Bytes({0x93, 0x04, 0x01, 0x81, 0xcd, 0x01, 0x00, 0xc0})},
        {"negative parameter key", Bytes({0x93, 0x04, 0x01, 0x81, 0xff, 0xc0})},
        {"text key in parameters", Bytes({0x93, 0x04, 0x01, 0x81, 0xa1, 'k', 0xc0})},
        {"duplicate parameter key", Bytes({0x93, 0x04, 0x01, 0x82, 0x01, 0xc0, 0x01, 0xc0})},
        {"duplicate payload key",
         Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0x82, 0xa1, 'k', 0x01, 0xa1, 'k', 0x02})},
        {"mixed payload keys", Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0x82, 0xa1, 'k', 0x01, 0x05, 0x02})},
        {"uint32 above int32", Bytes({0x92, 0x07, 0xce, 0xff, 0xff, 0xff, 0xff})},
        {"int64 below int32", Bytes({0x92, 0x07, 0xd3, 0x80, 0, 0, 0, 0, 0, 0, 0})},
        {"float", Bytes({0x92, 0x07, 0xca, 0, 0, 0, 0})},
        {"float value", Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0xcb, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"binary value", Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0xc4, 0x01, 0x00})},
        {"ext value", Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0xd4, 0x01, 0x00})},
        {"array of texts", Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0x91, 0xa1, 'x'})},
        {"trailing bytes", Bytes({0x92, 0x07, 0x05, 0x00})},
        {"huge array count", Bytes({0xdd, 0xff, 0xff, 0xff, 0xff, 0x07})},
        {"huge map count", Bytes({0x93, 0x04, 0x01, 0xdf, 0xff, 0xff, 0xff, 0xff, 0x01, 0xc0})},
        {"huge text length", Bytes({0x93, 0x01, 0x01, 0xdb, 0xff, 0xff, 0xff, 0xf0, 'a'})},
        {"huge int array", Bytes({0x93, 0x04, 0x01, 0x81, 0x01, 0xdd, 0x7f, 0xff, 0xff, 0xff, 0x01})},
        {"text cut short", Bytes({0x93, 0x01, 0x01, 0xa5, 'a', 'b'})},
        {"nesting 1000 levels", Nested(1000)},
        {"nesting just past the limit", Nested(kMaxDepth)},
    };
    for (const auto& [name, bytes] : cases) {
        Message m;
        const DecodeResult r = Decode(bytes.data(), bytes.size(), m);
        EXPECT_FALSE(r) << name;
        // Returning false is not enough: a refusal must also say why.
        EXPECT_FALSE(r.error.empty()) << name;
    }
    Message m;
    // The message array and the parameter table are two containers themselves, so kMaxDepth - 2
    // payload levels make kMaxDepth in all. This guards against a limit that is too strict.
    const std::vector<std::uint8_t> deepest = Nested(kMaxDepth - 2);
    EXPECT_TRUE(Decode(deepest.data(), deepest.size(), m)) << "nesting within the limit is fine";
}

TEST(ProtocolTest, EveryTruncationOfAValidMessageIsRefused) {
    ParameterTable params;
    params.Set(ParamKey::Code, std::int32_t{19});
    // The mixed payload lets the cuts fall inside markers, texts, integers, the array and the
    // nested table.
    params.Set(ParamKey::Data, SamplePayload());
    const std::vector<std::uint8_t> bytes = Encode(Message::Operation(OpCode::RaiseEvent, params));
    // Starts with an empty buffer and stops one byte short of the full length, because the
    // complete message is valid. A cut at any point leaves something the headers promised
    // unfulfilled.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Message m;
        EXPECT_FALSE(Decode(bytes.data(), n, m)) << "cut at " << n;
    }
}

}  // namespace
}  // namespace eng::net
