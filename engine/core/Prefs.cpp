// Stored settings in SQLite. Every write is one statement in its own transaction, through prepared
// statements with bound parameters. A file that cannot be read as our store is moved aside and
// replaced by a fresh one, so a damaged file never stops the game.
#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('text', 'integer'))"
    ") WITHOUT ROWID";

struct Store {
    sqlite3* db = nullptr;
    std::filesystem::path file;  // empty for the in-memory store
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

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
    }
};

Store& GetStore() {
    static Store store;
    return store;
}

std::string LastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// What opening a file found: a usable store, a file that is not a readable store of ours (moved
// aside), or a passing trouble such as another process holding a lock (the file is left alone).
enum class Opened { Ok, Damaged, Failed };

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The statements and pragmas that make a connection our store; returns the first failing code.
int Prepare(Store& store) {
    const std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    // WAL keeps every committed write through a crash of the process; FULL also through power loss.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema, version.c_str()})
        if (int rc = sqlite3_exec(store.db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"SELECT value FROM prefs WHERE key = ?1", &store.get},
        {"INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value",
         &store.put},
        {"DELETE FROM prefs WHERE key = ?1", &store.remove},
        {"DELETE FROM prefs", &store.removeAll},
    };
    for (const auto& [sql, statement] : statements)
        if (int rc = sqlite3_prepare_v2(store.db, sql, -1, statement, nullptr); rc != SQLITE_OK) return rc;
    return SQLITE_OK;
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

Opened TryOpen(Store& store, const std::string& name, std::string& error) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(name.c_str(), &store.db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(store.db, 1);
        sqlite3_busy_timeout(store.db, 2000);
        if (!PassesQuickCheck(store.db, rc)) {
            error = rc == SQLITE_OK ? "integrity check failed" : LastError(store.db);
            const bool damaged = rc == SQLITE_OK || IsDamage(rc);
            store.CloseDb();
            return damaged ? Opened::Damaged : Opened::Failed;
        }
        rc = Prepare(store);
        if (rc == SQLITE_OK) return Opened::Ok;
    }
    error = LastError(store.db);
    store.CloseDb();
    if (IsDamage(rc)) return Opened::Damaged;
    // A file we may not read is as useless as a damaged one; a lock or a missing folder is not.
    const int primary = rc & 0xff;
    std::error_code ec;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_READONLY) &&
        std::filesystem::is_regular_file(name, ec))
        return Opened::Damaged;
    return Opened::Failed;
}

bool OpenMemory(Store& store) {
    std::string error;
    store.file.clear();
    if (TryOpen(store, ":memory:", error) == Opened::Ok) return true;
    Log::Error("Prefs: cannot open even an in-memory store: " + error);
    return false;
}

// Renames the file (and its WAL companions) to "<name>.corrupt-<unix seconds>".
void MoveAside(const std::filesystem::path& file) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::path target = file;
    target += ".corrupt-" + std::to_string(seconds);
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log::Error("Prefs: cannot move " + file.string() + " aside: " + ec.message());
        std::filesystem::remove(file, ec);
    } else {
        Log::Warning("Prefs: " + file.string() + " is not a readable settings store; moved it to " +
                     target.string() + " and started a fresh one");
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        std::filesystem::path companionTarget = target;
        companionTarget += suffix;
        if (std::filesystem::exists(companion, ec)) std::filesystem::rename(companion, companionTarget, ec);
    }
}

bool OpenFile(Store& store, const std::filesystem::path& file) {
    std::string error;
    store.file = file;
    const Opened first = TryOpen(store, file.string(), error);
    if (first == Opened::Ok) return true;
    if (first == Opened::Failed) {
        Log::Error("Prefs: cannot open " + file.string() + ": " + error +
                   "; settings are kept in memory only");
        OpenMemory(store);
        return false;
    }
    Log::Warning("Prefs: cannot use " + file.string() + ": " + error);
    MoveAside(file);
    if (TryOpen(store, file.string(), error) == Opened::Ok) return true;
    Log::Error("Prefs: cannot create " + file.string() + ": " + error + "; settings are kept in memory only");
    OpenMemory(store);
    return false;
}

Store& Ready() {
    Store& store = GetStore();
    if (!store.db) OpenMemory(store);
    return store;
}

// A statement failed: log it, and if the file turned out damaged, replace it.
void Failed(Store& store, const char* what, int code) {
    Log::Error(std::string("Prefs: ") + what + " failed: " + sqlite3_errstr(code));
    if (IsDamage(code) && !store.file.empty()) {
        const std::filesystem::path file = store.file;
        store.CloseDb();
        OpenFile(store, file);
    }
}

void Bind(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows, then makes it ready for reuse.
void Run(Store& store, sqlite3_stmt* s, const char* what) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) Failed(store, what, rc);
}

// Looks a key up; calls `read` with the statement positioned on the row when there is one.
template <class Read>
void Lookup(std::string_view key, Read read) {
    Store& store = Ready();
    Bind(store.get, 1, key);
    const int rc = sqlite3_step(store.get);
    if (rc == SQLITE_ROW) read(store.get);
    sqlite3_reset(store.get);
    sqlite3_clear_bindings(store.get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Failed(store, "read", rc);
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return OpenFile(GetStore(), file);
}

void Prefs::OpenInMemory() {
    Close();
    OpenMemory(GetStore());
}

void Prefs::Close() {
    GetStore().CloseDb();
}

bool Prefs::HasKey(std::string_view key) {
    bool found = false;
    Lookup(key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value(defaultValue);
    Lookup(key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    });
    return value;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    Lookup(key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
        const sqlite3_int64 stored = sqlite3_column_int64(s, 0);
        // The file may have been edited: a number out of our range reads as the default.
        if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max())
            value = static_cast<int>(stored);
    });
    return value;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store& store = Ready();
    Bind(store.put, 1, key);
    Bind(store.put, 2, value);
    Run(store, store.put, "write");
}

void Prefs::SetInt(std::string_view key, int value) {
    Store& store = Ready();
    Bind(store.put, 1, key);
    sqlite3_bind_int64(store.put, 2, value);
    Run(store, store.put, "write");
}

void Prefs::DeleteKey(std::string_view key) {
    Store& store = Ready();
    Bind(store.remove, 1, key);
    Run(store, store.remove, "delete");
}

void Prefs::DeleteAll() {
    Store& store = Ready();
    Run(store, store.removeAll, "delete all");
}

}  // namespace eng
