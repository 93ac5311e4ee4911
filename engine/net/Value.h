// The values carried by the room service: nil, bool, 32-bit int, text, int array and the two tables.
// Shared by the client and the server; the wire codec (Protocol.h) reads and writes exactly these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::net {

class Value;

// Text-keyed table of event payloads and room lists. Keys keep their insertion order (the order
// they travel in); Add refuses a key that is already present, Set replaces it.
class Hashtable {
  public:
    // Throws std::invalid_argument when the key exists already.
    void Add(std::string key, Value value);
    void Set(std::string key, Value value);
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);
    void Clear();

    std::size_t Count() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }
    const std::string& KeyAt(std::size_t i) const { return keys_[i]; }
    const Value& ValueAt(std::size_t i) const;

    bool operator==(const Hashtable& other) const;

  private:
    std::vector<std::string> keys_;
    std::vector<Value> values_;
};

// Byte-keyed table of operation and event parameters. Set replaces; order is insertion order.
class ParameterTable {
  public:
    void Set(std::uint8_t key, Value value);
    const Value* Find(std::uint8_t key) const;
    Value* Find(std::uint8_t key);
    bool ContainsKey(std::uint8_t key) const { return Find(key) != nullptr; }
    bool Remove(std::uint8_t key);

    std::size_t Count() const { return keys_.size(); }
    bool Empty() const { return keys_.empty(); }
    std::uint8_t KeyAt(std::size_t i) const { return keys_[i]; }
    const Value& ValueAt(std::size_t i) const;

    // Typed look-ups: null when the key is absent or holds another type.
    const std::int32_t* FindInt(std::uint8_t key) const;
    const std::string* FindText(std::uint8_t key) const;
    const bool* FindBool(std::uint8_t key) const;
    const Hashtable* FindHashtable(std::uint8_t key) const;
    const std::vector<std::int32_t>* FindIntArray(std::uint8_t key) const;

    bool operator==(const ParameterTable& other) const;

  private:
    std::vector<std::uint8_t> keys_;
    std::vector<Value> values_;
};

using IntArray = std::vector<std::int32_t>;

class Value {
  public:
    enum class Type { Nil, Bool, Int, Text, IntArray, ParameterTable, Hashtable };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(std::int32_t i) : data_(i) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(IntArray a) : data_(std::move(a)) {}
    Value(ParameterTable t) : data_(std::move(t)) {}
    Value(Hashtable t) : data_(std::move(t)) {}

    Type GetType() const { return static_cast<Type>(data_.index()); }
    bool IsNil() const { return GetType() == Type::Nil; }

    // Null when the value holds another type.
    const bool* AsBool() const { return std::get_if<bool>(&data_); }
    const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&data_); }
    const std::string* AsText() const { return std::get_if<std::string>(&data_); }
    const IntArray* AsIntArray() const { return std::get_if<IntArray>(&data_); }
    const ParameterTable* AsParameterTable() const { return std::get_if<ParameterTable>(&data_); }
    const Hashtable* AsHashtable() const { return std::get_if<Hashtable>(&data_); }
    Hashtable* AsHashtable() { return std::get_if<Hashtable>(&data_); }
    ParameterTable* AsParameterTable() { return std::get_if<ParameterTable>(&data_); }

    bool operator==(const Value& other) const { return data_ == other.data_; }

  private:
    std::variant<std::monostate, bool, std::int32_t, std::string, IntArray, ParameterTable, Hashtable> data_;
};

// A readable one-line form for logs and test failures, e.g. {"x": 1, "n": "bee"}.
std::string ToDebugString(const Value& value);
std::string ToDebugString(const ParameterTable& table);

}  // namespace eng::net
