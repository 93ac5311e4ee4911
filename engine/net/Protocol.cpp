// The msgpack codec of the room service messages. Written by hand rather than through a generic
// unpacker so that every declared length is checked against the bytes left before it is trusted.
#include "engine/net/Protocol.h"

#include <limits>

namespace eng::net {
namespace {

// ---- writing ----

void Put8(std::vector<std::uint8_t>& out, std::uint8_t b) {
    out.push_back(b);
}

// Appends the low `bytes` bytes of v, highest first, as msgpack wants: 0x1234 with 2 bytes becomes
// 12 34. Higher bytes are dropped silently, so the caller must choose a width that holds the
// value.
void PutBig(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Picks the shortest msgpack form: 5 is the single byte 05, 200 is cc c8, 300 is cd 01 2c. The
// widest form used is 4 bytes, so v must fit in 32 bits.
void PutInt(std::vector<std::uint8_t>& out, std::int64_t v) {
    if (v >= 0) {
        if (v < 128) return Put8(out, static_cast<std::uint8_t>(v));
        if (v <= 0xff) return Put8(out, 0xcc), Put8(out, static_cast<std::uint8_t>(v));
        if (v <= 0xffff) return Put8(out, 0xcd), PutBig(out, static_cast<std::uint64_t>(v), 2);
        return Put8(out, 0xce), PutBig(out, static_cast<std::uint64_t>(v), 4);
    }
    // The low byte of the two's complement is already the one-byte form: -5 becomes fb, and
    // -32..-1 fill e0..ff.
    if (v >= -32) return Put8(out, static_cast<std::uint8_t>(v));
    if (v >= -128) return Put8(out, 0xd0), Put8(out, static_cast<std::uint8_t>(v));
    // The cast to unsigned keeps the two's complement bits, so the low two bytes are the int16
    // form: -200 is written as d1 ff 38.
    if (v >= -32768) return Put8(out, 0xd1), PutBig(out, static_cast<std::uint64_t>(v), 2);
    Put8(out, 0xd2);
    PutBig(out, static_cast<std::uint64_t>(v), 4);
}

// Writes a count in the smallest of three forms: inside the tag byte, in 2 bytes after op16, or in
// 4 bytes after op16 + 1, where msgpack places the 32-bit variant. For arrays, 3 gives 93 and 20
// gives dc 00 14. fixLimit must keep n within the bits that fix leaves free.
void PutHeader(std::vector<std::uint8_t>& out, std::size_t n, std::uint8_t fix, std::uint8_t fixLimit,
               std::uint8_t op16) {
    if (n < fixLimit) return Put8(out, static_cast<std::uint8_t>(fix | n));
    if (n <= 0xffff) return Put8(out, op16), PutBig(out, n, 2);
    Put8(out, static_cast<std::uint8_t>(op16 + 1));
    PutBig(out, n, 4);
}

// Texts need their own short forms, since msgpack gives them a 5-bit count in the tag and an 8-bit
// length that arrays and maps lack. The length counts bytes, not characters, and no terminator is
// written.
void PutText(std::vector<std::uint8_t>& out, std::string_view s) {
    const std::size_t n = s.size();
    if (n < 32) {
        Put8(out, static_cast<std::uint8_t>(0xa0 | n));
    } else if (n <= 0xff) {
        Put8(out, 0xd9);
        Put8(out, static_cast<std::uint8_t>(n));
    } else {
        // A fixLimit of 0 rules out the in-tag form, leaving 0xda with 2 length bytes or 0xdb with
        // 4.
        PutHeader(out, n, 0, 0, 0xda);
    }
    out.insert(out.end(), s.begin(), s.end());
}

void PutArrayHeader(std::vector<std::uint8_t>& out, std::size_t n) {
    PutHeader(out, n, 0x90, 16, 0xdc);
}
// n counts pairs, so the caller must follow with n keys, each directly before its value.
void PutMapHeader(std::vector<std::uint8_t>& out, std::size_t n) {
    PutHeader(out, n, 0x80, 16, 0xde);
}

// Keys go out as integers, which is how ReadMap later tells this table from a Hashtable with its
// text keys. Recurses through EncodeValue for nested tables.
void PutTable(std::vector<std::uint8_t>& out, const ParameterTable& table) {
    PutMapHeader(out, table.Count());
    for (std::size_t i = 0; i < table.Count(); ++i) {
        PutInt(out, table.KeyAt(i));
        EncodeValue(table.ValueAt(i), out);
    }
}

// ---- reading ----

struct Reader {
    // The cursor; it moves only over bytes already checked to exist, so it never passes end and
    // Left() can't wrap around.
    const std::uint8_t* p;
    const std::uint8_t* end;
    // Views string literals only, so it can be handed to a DecodeResult that outlives the Reader.
    std::string_view error;

    std::size_t Left() const { return static_cast<std::size_t>(end - p); }

    // Keeps the first reason, which comes from the innermost reader. Callers may add a broader
    // text on the way out without hiding it: a key cut short still reports "truncated". Returning
    // false allows `return Fail(...)`.
    bool Fail(std::string_view why) {
        if (error.empty()) error = why;
        return false;
    }

    // Reads an n-byte big-endian number, n being at most 8. When too few bytes are left, neither
    // the cursor nor v changes.
    bool Take(std::size_t n, std::uint64_t& v) {
        if (Left() < n) return Fail("truncated");
        v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v = (v << 8) | *p++;
        return true;
    }

    bool Peek(std::uint8_t& b) {
        if (p == end) return Fail("truncated");
        b = *p;
        return true;
    }

    // Accepts any msgpack integer width, not just the shortest that PutInt would choose, provided
    // the value fits in 32 bits. out is written only on success.
    bool ReadInt(std::int32_t& out) {
        std::uint8_t b;
        if (!Peek(b)) return false;
        std::int64_t v = 0;
        std::uint64_t raw = 0;
        if (b <= 0x7f) {
            v = b;
            ++p;
        } else if (b >= 0xe0) {
            v = static_cast<std::int8_t>(b);
            ++p;
        } else if (b >= 0xcc && b <= 0xcf) {  // uint 8/16/32/64
            ++p;
            // The low bits of the tag give the width: cc, cd, ce and cf read 1, 2, 4 and 8 bytes.
            if (!Take(std::size_t{1} << (b - 0xcc), raw)) return false;
            // Has to be tested while still unsigned: after the cast, a uint64 of all one bits
            // would look like -1 and pass the range test below.
            if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return Fail("integer out of range");
            v = static_cast<std::int64_t>(raw);
        } else if (b >= 0xd0 && b <= 0xd3) {  // int 8/16/32/64
            ++p;
            const std::size_t n = std::size_t{1} << (b - 0xd0);
            if (!Take(n, raw)) return false;
            // Moves the sign bit of the n-byte number up to bit 63, so the shift back copies it
            // downwards. For one byte 9c the shift is 56 and the result is -100.
            const int shift = 64 - static_cast<int>(8 * n);
            v = static_cast<std::int64_t>(raw << shift) >> shift;  // sign-extend
        } else {
            return Fail("expected an integer");
        }
        // Only the 8-byte signed form can still fail here; the other forms are in range by now.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return Fail("integer out of range");
        out = static_cast<std::int32_t>(v);
        return true;
    }

    // Header of an array or map; the count must fit in what is left (each element needs at least
    // `minBytes` bytes), so a declared count can never drive an allocation beyond the input.
    bool ReadCount(std::uint8_t fix, std::uint8_t op16, std::size_t minBytes, std::size_t& n,
                   std::string_view what) {
        std::uint8_t b;
        if (!Peek(b)) return false;
        std::uint64_t raw = 0;
        if ((b & 0xf0) == fix) {
            raw = b & 0x0f;
            ++p;
        } else if (b == op16 || b == op16 + 1) {
            ++p;
            if (!Take(b == op16 ? 2 : 4, raw)) return false;
        } else {
            return Fail(what);
        }
        // raw is at most 32 bits wide and callers pass a minBytes of 1 or 2, so the product can't
        // overflow. A map claiming 100 entries with 50 bytes left fails, as 200 > 50.
        if (raw * minBytes > Left()) return Fail("declared length exceeds the message");
        n = static_cast<std::size_t>(raw);
        return true;
    }

    // Only looks, so the end of input is a plain false and records no error.
    bool IsTextAhead() {
        if (p == end) return false;
        const std::uint8_t b = *p;
        return (b & 0xe0) == 0xa0 || b == 0xd9 || b == 0xda || b == 0xdb;
    }

    bool ReadText(std::string& out) {
        std::uint8_t b;
        if (!Peek(b)) return false;
        std::uint64_t n = 0;
        ++p;
        if ((b & 0xe0) == 0xa0) {
            n = b & 0x1f;
        } else if (b == 0xd9 || b == 0xda || b == 0xdb) {
            if (!Take(std::size_t{1} << (b - 0xd9), n)) return false;
        } else {
            // The tag was stepped over so that Take could read the length after it; going back
            // leaves the cursor on the value that wasn't a text.
            --p;
            return Fail("expected a text");
        }
        if (n > Left()) return Fail("declared length exceeds the message");
        out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
        p += n;
        return true;
    }

    // Arrays hold integers only; a text or nested array inside one is an error. An integer takes
    // at least one byte, hence the 1, which limits the resize to as many elements as bytes remain.
    bool ReadIntArray(IntArray& out) {
        std::size_t n = 0;
        if (!ReadCount(0x90, 0xdc, 1, n, "expected an array")) return false;
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!ReadInt(out[i])) return Fail("array element is not an integer");
        }
        return true;
    }

    bool ReadValue(Value& out, int depth);

    // Reads the pairs after a count that the caller has already consumed, and is shared by message
    // parameters and nested tables. Each value is read one level deeper than its table.
    bool ReadParameterEntries(std::size_t n, ParameterTable& table, int depth) {
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t key = 0;
            if (!ReadInt(key)) return Fail("parameter key is not a byte");
            // Must come before the casts below, which would turn 256 into key 0 and -1 into key
            // 255.
            if (key < 0 || key > 255) return Fail("parameter key is not a byte");
            if (table.ContainsKey(static_cast<std::uint8_t>(key))) return Fail("duplicate key");
            Value v;
            if (!ReadValue(v, depth + 1)) return false;
            table.Set(static_cast<std::uint8_t>(key), std::move(v));
        }
        return true;
    }

    // For a message field whose type is fixed: an empty map stays a ParameterTable here, and text
    // keys are refused. ReadMap instead chooses the type from the content.
    bool ReadParameters(ParameterTable& table, int depth) {
        if (depth > kMaxDepth) return Fail("nested too deeply");
        std::size_t n = 0;
        if (!ReadCount(0x80, 0xde, 2, n, "expected a parameter table")) return false;
        return ReadParameterEntries(n, table, depth);
    }

    // Only the first key decides the table type. A later key of the other kind makes that branch's
    // key reader fail, so a table never mixes them.
    bool ReadMap(Value& out, int depth) {
        std::size_t n = 0;
        if (!ReadCount(0x80, 0xde, 2, n, "expected a table")) return false;
        // Text keys make a Hashtable, byte keys a parameter table; the empty table is read as a
        // Hashtable (the payload type) unless a message field says otherwise.
        if (n == 0 || IsTextAhead()) {
            Hashtable table;
            for (std::size_t i = 0; i < n; ++i) {
                std::string key;
                if (!ReadText(key)) return Fail("mixed key types");
                if (table.ContainsKey(key)) return Fail("duplicate key");
                Value v;
                if (!ReadValue(v, depth + 1)) return false;
                table.Add(std::move(key), std::move(v));
            }
            out = Value(std::move(table));
            return true;
        }
        ParameterTable table;
        if (!ReadParameterEntries(n, table, depth)) return false;
        out = Value(std::move(table));
        return true;
    }
};

// Chooses the reader from the first byte without consuming it, because the readers for integers,
// texts, arrays and maps examine that tag again. Testing depth first bounds the recursion with
// ReadMap: a value at depth 16 is read, one at 17 is refused. Floats, binary data and extension
// types end in the last Fail.
bool Reader::ReadValue(Value& out, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    std::uint8_t b;
    if (!Peek(b)) return false;
    if (b == 0xc0) {
        ++p;
        out = Value();
        return true;
    }
    if (b == 0xc2 || b == 0xc3) {
        ++p;
        out = Value(b == 0xc3);
        return true;
    }
    // The tags cc to d3 are the unsigned and signed integer forms side by side; the floats ca and
    // cb lie just below and fall through.
    if (b <= 0x7f || b >= 0xe0 || (b >= 0xcc && b <= 0xd3)) {
        std::int32_t i = 0;
        if (!ReadInt(i)) return false;
        out = Value(i);
        return true;
    }
    if ((b & 0xe0) == 0xa0 || b == 0xd9 || b == 0xda || b == 0xdb) {
        std::string s;
        if (!ReadText(s)) return false;
        out = Value(std::move(s));
        return true;
    }
    if ((b & 0xf0) == 0x90 || b == 0xdc || b == 0xdd) {
        IntArray a;
        if (!ReadIntArray(a)) return false;
        out = Value(std::move(a));
        return true;
    }
    if ((b & 0xf0) == 0x80 || b == 0xde || b == 0xdf) return ReadMap(out, depth);
    return Fail("unsupported value type");
}

// Reads the array header and the kind, leaving the cursor on the first field after the kind.
// fields includes the kind itself.
bool ReadKind(Reader& r, std::size_t& fields, MessageKind& kind) {
    if (!r.ReadCount(0x90, 0xdc, 1, fields, "message is not an array")) return false;
    if (fields == 0) return r.Fail("empty message");
    std::int32_t k = 0;
    if (!r.ReadInt(k)) return r.Fail("message kind is not an integer");
    // Works because the kinds are numbered without gaps from Hello to Pong; a kind added beyond
    // Pong needs this bound moved. Checking before the cast keeps unknown numbers out of the enum.
    if (k < static_cast<std::int32_t>(MessageKind::Hello) || k > static_cast<std::int32_t>(MessageKind::Pong))
        return r.Fail("unknown message kind");
    kind = static_cast<MessageKind>(k);
    return true;
}

// Counts the kind as a field, so a Ping of kind and time is 2. Encode writes this number and
// Decode demands it, so a layout change must alter this together with both switches.
std::size_t FieldCount(MessageKind kind) {
    switch (kind) {
        case MessageKind::Welcome:
        case MessageKind::Ping:
            return 2;
        case MessageKind::Hello:
        case MessageKind::Refusal:
        case MessageKind::Operation:
        case MessageKind::Event:
        case MessageKind::Pong:
            return 3;
        case MessageKind::OperationResponse:
            return 4;
    }
    return 0;
}

// Operation and event codes are bytes in the factories, so larger numbers are refused here. Hello
// and Refusal read their code with plain ReadInt, since it holds a version or a reason.
bool ReadByteCode(Reader& r, std::int32_t& code) {
    if (!r.ReadInt(code)) return false;
    if (code < 0 || code > 255) return r.Fail("code is not a byte");
    return true;
}

}  // namespace

Message Message::Hello(std::string application) {
    Message m;
    m.kind = MessageKind::Hello;
    m.code = kProtocolVersion;
    m.text = std::move(application);
    return m;
}

Message Message::Welcome(std::int32_t serverTime) {
    Message m;
    m.kind = MessageKind::Welcome;
    m.time = serverTime;
    return m;
}

Message Message::Refusal(DisconnectReason reason, std::string text) {
    Message m;
    m.kind = MessageKind::Refusal;
    m.code = static_cast<std::int32_t>(reason);
    m.text = std::move(text);
    return m;
}

Message Message::Operation(std::uint8_t opCode, ParameterTable parameters) {
    Message m;
    m.kind = MessageKind::Operation;
    m.code = opCode;
    m.parameters = std::move(parameters);
    return m;
}

Message Message::Response(std::uint8_t opCode, std::int32_t returnCode, ParameterTable parameters) {
    Message m;
    m.kind = MessageKind::OperationResponse;
    m.code = opCode;
    m.returnCode = returnCode;
    m.parameters = std::move(parameters);
    return m;
}

Message Message::Event(std::uint8_t eventCode, ParameterTable parameters) {
    Message m;
    m.kind = MessageKind::Event;
    m.code = eventCode;
    m.parameters = std::move(parameters);
    return m;
}

Message Message::Ping(std::int32_t clientTime) {
    Message m;
    m.kind = MessageKind::Ping;
    m.time = clientTime;
    return m;
}

// Carries both clocks: the client's own time returns in time, the server's goes in serverTime.
Message Message::Pong(std::int32_t clientTime, std::int32_t serverTime) {
    Message m;
    m.kind = MessageKind::Pong;
    m.time = clientTime;
    m.serverTime = serverTime;
    return m;
}

// Appends to out without clearing it. Each dereference relies on the case having matched the type,
// so the accessor and the case label must stay paired.
void EncodeValue(const Value& value, std::vector<std::uint8_t>& out) {
    switch (value.GetType()) {
        case Value::Type::Nil:
            Put8(out, 0xc0);
            break;
        case Value::Type::Bool:
            Put8(out, *value.AsBool() ? 0xc3 : 0xc2);
            break;
        case Value::Type::Int:
            PutInt(out, *value.AsInt());
            break;
        case Value::Type::Text:
            PutText(out, *value.AsText());
            break;
        case Value::Type::IntArray: {
            const IntArray& a = *value.AsIntArray();
            PutArrayHeader(out, a.size());
            for (std::int32_t i : a)
                PutInt(out, i);
            break;
        }
        // An empty table becomes the byte 80, just as an empty Hashtable does, so as a nested
        // value it is read back as a Hashtable.
        case Value::Type::ParameterTable:
            PutTable(out, *value.AsParameterTable());
            break;
        case Value::Type::Hashtable: {
            const Hashtable& t = *value.AsHashtable();
            PutMapHeader(out, t.Count());
            for (std::size_t i = 0; i < t.Count(); ++i) {
                PutText(out, t.KeyAt(i));
                EncodeValue(t.ValueAt(i), out);
            }
            break;
        }
    }
}

// Does a full encoding into a temporary buffer, so it costs as much as writing the value. Message
// framing isn't included.
std::size_t EncodedSize(const Value& value) {
    std::vector<std::uint8_t> scratch;
    EncodeValue(value, scratch);
    return scratch.size();
}

// Appends one message; bytes already in out stay in front. The order of writes in each case is the
// wire order, which Decode must follow. A Ping with time 300 gives 92 07 cd 01 2c.
void Encode(const Message& m, std::vector<std::uint8_t>& out) {
    PutArrayHeader(out, FieldCount(m.kind));
    PutInt(out, static_cast<std::int32_t>(m.kind));
    switch (m.kind) {
        case MessageKind::Hello:
        case MessageKind::Refusal:
            PutInt(out, m.code);
            PutText(out, m.text);
            break;
        case MessageKind::Welcome:
        case MessageKind::Ping:
            PutInt(out, m.time);
            break;
        case MessageKind::Pong:
            PutInt(out, m.time);
            PutInt(out, m.serverTime);
            break;
        case MessageKind::Operation:
        case MessageKind::Event:
            PutInt(out, m.code);
            PutTable(out, m.parameters);
            break;
        case MessageKind::OperationResponse:
            PutInt(out, m.code);
            PutInt(out, m.returnCode);
            PutTable(out, m.parameters);
            break;
    }
}

std::vector<std::uint8_t> Encode(const Message& message) {
    std::vector<std::uint8_t> out;
    Encode(message, out);
    return out;
}

// Works in stages: header and kind, field count, the fields of that kind, then the end of the
// buffer. The first failure stops the rest through ok and the && chains. Fields are stored as they
// are read, so a failure can leave out partly filled, and fields the kind doesn't use are left
// untouched.
DecodeResult Decode(const std::uint8_t* data, std::size_t size, Message& out) {
    Reader r{data, data + size, {}};
    std::size_t fields = 0;
    MessageKind kind{};
    bool ok = ReadKind(r, fields, kind);
    if (ok && fields != FieldCount(kind)) ok = r.Fail("wrong field count for the message kind");
    if (ok) {
        out.kind = kind;
        switch (kind) {
            case MessageKind::Hello:
            case MessageKind::Refusal:
                ok = r.ReadInt(out.code) && r.ReadText(out.text);
                break;
            case MessageKind::Welcome:
            case MessageKind::Ping:
                ok = r.ReadInt(out.time);
                break;
            case MessageKind::Pong:
                ok = r.ReadInt(out.time) && r.ReadInt(out.serverTime);
                break;
            case MessageKind::Operation:
            case MessageKind::Event:
                // The table starts at depth 1 because it already sits inside the message array;
                // its values are at 2.
                ok = ReadByteCode(r, out.code) && r.ReadParameters(out.parameters, 1);
                break;
            case MessageKind::OperationResponse:
                ok = ReadByteCode(r, out.code) && r.ReadInt(out.returnCode) &&
                     r.ReadParameters(out.parameters, 1);
                break;
        }
    }
    // A buffer must hold exactly one message, so two messages back to back are an error.
    if (ok && r.p != r.end) ok = r.Fail("trailing bytes after the message");
    DecodeResult result;
    result.ok = ok;
    result.error = ok ? std::string_view{} : (r.error.empty() ? std::string_view("malformed") : r.error);
    return result;
}

// Starts at depth 0, as no message array surrounds the value; the same value among a message's
// parameters starts at 2.
DecodeResult DecodeValue(const std::uint8_t* data, std::size_t size, Value& out) {
    Reader r{data, data + size, {}};
    bool ok = r.ReadValue(out, 0);
    if (ok && r.p != r.end) ok = r.Fail("trailing bytes after the value");
    DecodeResult result;
    result.ok = ok;
    result.error = ok ? std::string_view{} : r.error;
    return result;
}

}  // namespace eng::net
