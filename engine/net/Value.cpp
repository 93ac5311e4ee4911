// The table types of the room service values, and their readable form for logs.
#include "engine/net/Value.h"

#include <sstream>
#include <stdexcept>

namespace eng::net {

// Keys and values live in two parallel vectors, where index i in one belongs to index i in the
// other. Each change must touch both. When the key exists, the exception leaves the table as it
// was.
void Hashtable::Add(std::string key, Value value) {
    if (ContainsKey(key)) throw std::invalid_argument("Hashtable: key already present: " + key);
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

void Hashtable::Set(std::string key, Value value) {
    // A replaced value keeps its key's original place: setting a=1, b=2, a=3 leaves the order a, b
    // with values 3 and 2.
    if (Value* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

// Linear search in insertion order, null when absent. The pointer leads into the vector, so adding
// or removing an entry can invalidate it.
const Value* Hashtable::Find(std::string_view key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &values_[i];
    }
    return nullptr;
}

Value* Hashtable::Find(std::string_view key) {
    // Reuses the const search. Casting const away is valid because this overload runs only on a
    // non-const table.
    return const_cast<Value*>(static_cast<const Hashtable*>(this)->Find(key));
}

bool Hashtable::Remove(std::string_view key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
            // Erased at the same index as the key to keep the pairs aligned. Later entries move
            // down one: removing b from a, b, c puts c at index 1, so a loop that removes by index
            // must allow for the shift.
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

void Hashtable::Clear() {
    keys_.clear();
    values_.clear();
}

// No range check: i must be below Count(). Defined here because Value is still an incomplete type
// where the header declares the tables.
const Value& Hashtable::ValueAt(std::size_t i) const {
    return values_[i];
}

// Order matters: x=1, y=2 differs from y=2, x=1 although both hold the same pairs.
bool Hashtable::operator==(const Hashtable& other) const {
    return keys_ == other.keys_ && values_ == other.values_;
}

// Same rules as Hashtable::Set, with a byte as the key: an existing key keeps its place and a new
// one goes to the end.
void ParameterTable::Set(std::uint8_t key, Value value) {
    if (Value* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    keys_.push_back(key);
    values_.push_back(std::move(value));
}

// As in Hashtable, the result stays valid only until the table's entries change.
const Value* ParameterTable::Find(std::uint8_t key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &values_[i];
    }
    return nullptr;
}

Value* ParameterTable::Find(std::uint8_t key) {
    return const_cast<Value*>(static_cast<const ParameterTable*>(this)->Find(key));
}

bool ParameterTable::Remove(std::uint8_t key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            // Both vectors shrink together, and the order of the remaining entries is kept.
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

const Value& ParameterTable::ValueAt(std::size_t i) const {
    return values_[i];
}

// Null means either absent or of another type; callers that need to tell the two apart use Find.
// No conversion takes place, so the text "5" is not found as an int.
const std::int32_t* ParameterTable::FindInt(std::uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->AsInt() : nullptr;
}
const std::string* ParameterTable::FindText(std::uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->AsText() : nullptr;
}
// Test the pointer first and then the value it points to: a stored false gives a non-null pointer.
const bool* ParameterTable::FindBool(std::uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->AsBool() : nullptr;
}
const Hashtable* ParameterTable::FindHashtable(std::uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->AsHashtable() : nullptr;
}
const IntArray* ParameterTable::FindIntArray(std::uint8_t key) const {
    const Value* v = Find(key);
    return v ? v->AsIntArray() : nullptr;
}

bool ParameterTable::operator==(const ParameterTable& other) const {
    return keys_ == other.keys_ && values_ == other.values_;
}

namespace {

// Declared ahead because the two overloads call each other: a table writes its values, and a value
// may itself be a table.
void Write(std::ostream& out, const Value& value);

void Write(std::ostream& out, const ParameterTable& table) {
    out << '{';
    for (std::size_t i = 0; i < table.Count(); ++i) {
        if (i) out << ", ";
        // Without the cast the stream would print the byte as a character, so key 65 would appear
        // as A.
        out << static_cast<int>(table.KeyAt(i)) << ": ";
        Write(out, table.ValueAt(i));
    }
    out << '}';
}

void Write(std::ostream& out, const Value& value) {
    // GetType is the index of the variant's active alternative, so the enum and the variant must
    // list their types in the same order. That match is also what makes each pointer dereferenced
    // below non-null.
    switch (value.GetType()) {
        case Value::Type::Nil:
            out << "nil";
            break;
        case Value::Type::Bool:
            out << (*value.AsBool() ? "true" : "false");
            break;
        case Value::Type::Int:
            out << *value.AsInt();
            break;
        case Value::Type::Text:
            // The text is written as it is, with no escaping, so the output is meant for reading
            // and not for parsing back.
            out << '"' << *value.AsText() << '"';
            break;
        case Value::Type::IntArray: {
            out << '[';
            const IntArray& a = *value.AsIntArray();
            // The separator goes before every element but the first, so an empty array comes out
            // as [] and 1, 2 as [1, 2].
            for (std::size_t i = 0; i < a.size(); ++i)
                out << (i ? ", " : "") << a[i];
            out << ']';
            break;
        }
        case Value::Type::ParameterTable:
            Write(out, *value.AsParameterTable());
            break;
        case Value::Type::Hashtable: {
            const Hashtable& t = *value.AsHashtable();
            out << '{';
            for (std::size_t i = 0; i < t.Count(); ++i) {
                if (i) out << ", ";
                out << '"' << t.KeyAt(i) << "\": ";
                // Recurses once per nesting level, so nested tables appear inline within their
                // parent's braces.
                Write(out, t.ValueAt(i));
            }
            out << '}';
            break;
        }
    }
}

}  // namespace

std::string ToDebugString(const Value& value) {
    std::ostringstream out;
    Write(out, value);
    return out.str();
}

// Gives numeric keys without quotes, for example {1: 5, 2: "a"}, which sets it apart from a
// Hashtable's quoted keys.
std::string ToDebugString(const ParameterTable& table) {
    std::ostringstream out;
    Write(out, table);
    return out.str();
}

}  // namespace eng::net
