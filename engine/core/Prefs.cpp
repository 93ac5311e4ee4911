// Stored settings in SQLite, through prepared statements with bound parameters. A write goes first
// into a small table of changes held in memory, which is then stored in one transaction; when the
// store cannot take it (locked by another process, read-only, owned by someone else) the change stays
// there, reads see it, and the next write or Close stores it. Only a file that is not a readable
// database is moved aside, and nothing is ever deleted.
#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('text', 'integer'))"
    ") WITHOUT ROWID";

// Opening waits for a passing lock before the first frame; a write during play must not hold a frame
// up, so it gives up at once and is tried again later; at exit there is time to wait again.
constexpr int kOpenBusyMs = 2000;
constexpr int kWriteBusyMs = 5;
constexpr int kCloseBusyMs = 2000;

// monostate: a value that is there but of neither kind (an edited file); it reads as the default.
using Value = std::variant<std::monostate, std::string, int>;
// A change not yet stored: a new value, or none for a deleted key.
using Change = std::optional<Value>;

struct Store {
    sqlite3* db = nullptr;
    std::filesystem::path file;  // empty for the in-memory store
    bool writable = false;
    bool opened = false;     // Open or OpenInMemory ran
    bool retryOpen = false;  // the file could not be opened for a reason that may pass
    bool troubleLogged = false;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::map<std::string, Change, std::less<>> changes;
    bool clearAll = false;  // DeleteAll waits to be stored, before `changes`

    bool HasChanges() const { return clearAll || !changes.empty(); }
    void Finalize() {
        for (sqlite3_stmt** s : {&get, &put, &remove, &removeAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }
    void CloseDb() {
        Finalize();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        writable = false;
    }
};

Store& GetStore() {
    static Store store;
    return store;
}

std::string LastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// What opening a file found: a store we can write, one we can only read, a file that is not a
// readable database (the only kind moved aside), or a trouble that may pass (a lock, a missing
// folder, no permission to read): then the file is left alone and opening is tried again later.
enum class Opened { Writable, ReadOnly, Damaged, Failed };

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsReadOnlyTrouble(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// quick_check reports damage as rows of text, not as an error code: anything but one "ok" is damage.
bool PassesQuickCheck(sqlite3* db, int& rc) {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(check);
    bool ok = false;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        ok = text && std::string_view(text) == "ok";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    return ok;
}

// The text of a one-row, one-column query, or nullopt with rc set.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    std::optional<std::string> text;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        text = column ? column : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return text;
}

// Makes a connection our store. Writes happen only when something is missing, so an intact store
// opens without taking the write lock and a store we may only read opens too.
int Prepare(Store& store) {
    int rc = SQLITE_OK;
    const bool hasTable =
        QueryText(store.db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", rc)
            .has_value();
    if (rc != SQLITE_OK) return rc;
    if (store.writable) {
        // WAL keeps every committed write through a crash of the process; FULL also through power loss.
        if (QueryText(store.db, "PRAGMA journal_mode", rc).value_or("") != "wal" && rc == SQLITE_OK)
            rc = sqlite3_exec(store.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        if (!hasTable && (rc = sqlite3_exec(store.db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return rc;
        const std::string version = std::to_string(kSchemaVersion);
        if (QueryText(store.db, "PRAGMA user_version", rc).value_or("") != version && rc == SQLITE_OK)
            rc =
                sqlite3_exec(store.db, ("PRAGMA user_version=" + version).c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    } else if (!hasTable) {
        return SQLITE_OK;  // a read-only file without our table reads as empty
    }
    sqlite3_exec(store.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"SELECT value FROM prefs WHERE key = ?1", &store.get},
        {"INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value",
         &store.put},
        {"DELETE FROM prefs WHERE key = ?1", &store.remove},
        {"DELETE FROM prefs", &store.removeAll},
    };
    for (const auto& [sql, statement] : statements)
        if (int prepared = sqlite3_prepare_v2(store.db, sql, -1, statement, nullptr); prepared != SQLITE_OK)
            return prepared;
    return SQLITE_OK;
}

// An SQLite URI for a file name: the characters a URI gives meaning to are escaped.
std::string FileUri(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : name) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// One attempt at opening `name` with these flags; fills `store` on success.
Opened OpenWith(Store& store, const std::string& name, int flags, int busyMs, std::string& error, int& rc) {
    rc = sqlite3_open_v2(name.c_str(), &store.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(store.db, 1);
        sqlite3_busy_timeout(store.db, busyMs);
        if (!PassesQuickCheck(store.db, rc)) {
            error = rc == SQLITE_OK ? "integrity check failed" : LastError(store.db);
            const bool damaged = rc == SQLITE_OK || IsDamage(rc);
            store.CloseDb();
            return damaged ? Opened::Damaged : Opened::Failed;
        }
        // SQLite opens a file it may not write read-only without saying so.
        store.writable = sqlite3_db_readonly(store.db, "main") == 0;
        rc = Prepare(store);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(store.db, kWriteBusyMs);
            return store.writable ? Opened::Writable : Opened::ReadOnly;
        }
    }
    error = LastError(store.db);
    store.CloseDb();
    return IsDamage(rc) ? Opened::Damaged : Opened::Failed;
}

Opened TryOpen(Store& store, const std::string& name, int busyMs, std::string& error) {
    int rc = SQLITE_OK;
    const Opened opened =
        OpenWith(store, name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyMs, error, rc);
    if (opened != Opened::Failed || !IsReadOnlyTrouble(rc) || name == ":memory:") return opened;
    // A file we may read but whose folder we may not write (no room for the WAL index): read it as
    // it stands on disk.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return opened;
    std::string readError;
    const Opened asImmutable = OpenWith(store, FileUri(name) + "?immutable=1",
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, busyMs, readError, rc);
    return asImmutable == Opened::ReadOnly ? asImmutable : opened;
}

void OpenMemory(Store& store) {
    std::string error;
    store.file.clear();
    store.retryOpen = false;
    if (TryOpen(store, ":memory:", kOpenBusyMs, error) != Opened::Writable)
        Log::Error("Prefs: cannot open even an in-memory store: " + error + "; settings are not kept");
}

// Renames the file (and its WAL companions) to "<name>.corrupt-<unix seconds>"; false if it cannot.
bool MoveAside(const std::filesystem::path& file) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::path target = file;
    target += ".corrupt-" + std::to_string(seconds);
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log::Warning("Prefs: cannot move " + file.string() + " aside (" + ec.message() +
                     "); it is left in place and settings are kept in memory for this run");
        return false;
    }
    Log::Warning("Prefs: " + file.string() + " is not a readable settings store; moved it to " +
                 target.string() + " and started a fresh one");
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        std::filesystem::path companionTarget = target;
        companionTarget += suffix;
        if (std::filesystem::exists(companion, ec)) std::filesystem::rename(companion, companionTarget, ec);
    }
    return true;
}

void LogOnce(Store& store, const std::string& line) {
    if (store.troubleLogged) return;
    store.troubleLogged = true;
    Log::Warning(line);
}

// Opens store.file; true when it can be written. Its warning is given once, not at every retry.
bool OpenFile(Store& store, int busyMs) {
    std::string error;
    const std::string name = store.file.string();
    store.retryOpen = false;
    Opened opened = TryOpen(store, name, busyMs, error);
    if (opened == Opened::Damaged) {
        Log::Warning("Prefs: cannot use " + name + ": " + error);
        if (!MoveAside(store.file)) return false;
        opened = TryOpen(store, name, busyMs, error);
    }
    switch (opened) {
        case Opened::Writable:
            return true;
        case Opened::ReadOnly:
            LogOnce(store, "Prefs: " + name +
                               " can be read but not written; changes are kept in memory for this run");
            return false;
        case Opened::Damaged:
        case Opened::Failed:
            break;
    }
    store.retryOpen = true;
    LogOnce(store, "Prefs: cannot open " + name + ": " + error +
                       "; settings are kept in memory and it is tried again at the next write");
    return false;
}

Store& Ready() {
    Store& store = GetStore();
    if (!store.opened) {
        store.opened = true;
        OpenMemory(store);
    }
    return store;
}

void Bind(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows, then makes it ready for reuse.
int Run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int StoreChange(Store& store, const std::string& key, const Change& change) {
    sqlite3_stmt* s = change ? store.put : store.remove;
    Bind(s, 1, key);
    if (const auto* text = change ? std::get_if<std::string>(&*change) : nullptr) Bind(s, 2, *text);
    if (const auto* number = change ? std::get_if<int>(&*change) : nullptr) sqlite3_bind_int64(s, 2, *number);
    return Run(s);
}

// Stores the held changes in one transaction; true when none is left.
bool FlushChanges(Store& store, int busyMs) {
    if (!store.HasChanges()) return true;
    if (!store.db && store.retryOpen) OpenFile(store, busyMs);
    if (!store.db || !store.writable || !store.put) return false;
    sqlite3_busy_timeout(store.db, busyMs);
    int rc = sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && store.clearAll) rc = Run(store.removeAll);
    for (auto it = store.changes.begin(); rc == SQLITE_OK && it != store.changes.end(); ++it)
        rc = StoreChange(store, it->first, it->second);
    if (rc == SQLITE_OK) rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(store.db))
        sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(store.db, kWriteBusyMs);
    if (rc == SQLITE_OK) {
        if (store.troubleLogged) Log::Info("Prefs: the held changes are stored in " + store.file.string());
        store.changes.clear();
        store.clearAll = false;
        store.troubleLogged = false;
        return true;
    }
    const std::string what = sqlite3_errstr(rc);
    if (IsDamage(rc) && !store.file.empty()) {
        // The file went bad under us: the changes are kept and go into its replacement.
        Log::Error("Prefs: write failed: " + what);
        store.CloseDb();
        if (OpenFile(store, busyMs)) return FlushChanges(store, busyMs);
        return false;
    }
    LogOnce(store, "Prefs: write failed (" + what + "); " + std::to_string(store.changes.size()) +
                       " change(s) kept in memory and stored at the next write or at exit");
    return false;
}

bool Hold(std::string_view key, Change change) {
    Store& store = Ready();
    store.changes.insert_or_assign(std::string(key), std::move(change));
    return FlushChanges(store, kWriteBusyMs);
}

// Looks a key up, held changes first; calls `read` with the value when there is one.
template <class Read>
void Lookup(std::string_view key, Read read) {
    Store& store = Ready();
    if (const auto held = store.changes.find(key); held != store.changes.end()) {
        if (held->second) read(*held->second);
        return;
    }
    if (store.clearAll || !store.get) return;
    Bind(store.get, 1, key);
    const int rc = sqlite3_step(store.get);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(store.get, 0) == SQLITE_INTEGER) {
            const sqlite3_int64 stored = sqlite3_column_int64(store.get, 0);
            // The file may have been edited: a number out of our range reads as missing.
            const bool fits =
                stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max();
            read(fits ? Value(static_cast<int>(stored)) : Value());
        } else if (sqlite3_column_type(store.get, 0) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(store.get, 0));
            read(Value(
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(store.get, 0)))));
        } else {
            read(Value());
        }
    }
    sqlite3_reset(store.get);
    sqlite3_clear_bindings(store.get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error(std::string("Prefs: read failed: ") + sqlite3_errstr(rc));
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
    Close();
    Store& store = GetStore();
    store.opened = true;
    store.file = file;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return OpenFile(store, kOpenBusyMs);
}

void Prefs::OpenInMemory() {
    Close();
    Store& store = GetStore();
    store.opened = true;
    OpenMemory(store);
}

bool Prefs::Flush() {
    return FlushChanges(GetStore(), kCloseBusyMs);
}

void Prefs::Close() {
    Store& store = GetStore();
    if (!Flush() && !store.file.empty())
        Log::Warning("Prefs: " + std::to_string(store.changes.size() + (store.clearAll ? 1 : 0)) +
                     " change(s) could not be stored in " + store.file.string() + " and are lost");
    store.CloseDb();
    store = Store{};
}

bool Prefs::HasKey(std::string_view key) {
    bool found = false;
    Lookup(key, [&](const Value&) { found = true; });
    return found;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value(defaultValue);
    Lookup(key, [&](const Value& v) {
        if (const auto* text = std::get_if<std::string>(&v)) value = *text;
    });
    return value;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    Lookup(key, [&](const Value& v) {
        if (const auto* number = std::get_if<int>(&v)) value = *number;
    });
    return value;
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Hold(key, Value(std::string(value)));
}

bool Prefs::SetInt(std::string_view key, int value) {
    return Hold(key, Value(value));
}

bool Prefs::DeleteKey(std::string_view key) {
    return Hold(key, std::nullopt);
}

bool Prefs::DeleteAll() {
    Store& store = Ready();
    store.changes.clear();
    store.clearAll = true;
    return FlushChanges(store, kWriteBusyMs);
}

}  // namespace eng
