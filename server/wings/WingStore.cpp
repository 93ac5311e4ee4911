// Every statement is prepared with bound values: names and identities from requests never become
// SQL text. One connection behind a mutex is plenty for a gallery's traffic.
#include "server/wings/WingStore.h"

#include <sqlite3.h>

#include <chrono>
#include <random>

#include "engine/core/Log.h"

namespace wings {

namespace {

// Keeps players and their wings in one SQLite file. A Statement is bound, stepped and then read,
// and is finalized when it leaves its scope. Lookups and saves hold mutex_ for their whole run,
// and a Statement declared after the lock is finalized before the lock is released. PlayerOf takes
// no lock and relies on its caller for it. When preparing fails the handle stays null and Step and
// Run return false, so the failure reaches callers as an empty or zero result.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes now, so a temporary may be passed.
        // Parameters count from 1, while the columns read below count from 0.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& Bind(int i, const std::vector<std::uint8_t>& v) {
        sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True only when a row is there to read; the end of the rows and an error both give false.
    bool Step() { return ok() && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool Run() {
        if (!ok()) return false;
        const int rc = sqlite3_step(stmt_);
        // For statements run for their effect: finishing without a row is the normal success here,
        // unlike in Step.
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    std::int64_t Int(int c) const { return sqlite3_column_int64(stmt_, c); }
    std::string Text(int c) const {
        // The text is fetched before its length, because fetching may convert the value and change
        // the byte count. NULL becomes an empty string.
        const auto* p = sqlite3_column_text(stmt_, c);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, c))
                 : std::string();
    }
    std::vector<std::uint8_t> Blob(int c) const {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, c));
        return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, c))
                 : std::vector<std::uint8_t>();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// IF NOT EXISTS lets this run at each opening. The UNIQUE name_key gives one player per folded
// name, and the index on (player, id) serves finding a player's newest wings, for Latest and for
// the trim in Save.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  name_key TEXT NOT NULL UNIQUE,
  identity TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS wings (
  id INTEGER PRIMARY KEY,
  player INTEGER NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  wing INTEGER NOT NULL,
  fps TEXT NOT NULL,
  droid INTEGER NOT NULL,
  format TEXT NOT NULL,
  image BLOB,
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS wings_by_player ON wings(player, id);
)";

std::string NewIdentity() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t word = device();
        // Four words of 32 bits give 8 digits each, 32 in all, lowest four bits first: 0x1234abcd
        // is written "dcba4321".
        for (int j = 0; j < 8; ++j, word >>= 4)
            id += kHex[word & 15];
    }
    return id;
}

// Wall-clock time, since the value is kept in the file and shown as a date.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

WingStore::~WingStore() {
    if (db_) sqlite3_close(db_);
}

bool WingStore::Open(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; the message is read from
        // it before it is closed. The null db_ then makes later calls return empty results.
        eng::Log::Error("wings: cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 2000 ms for another process's lock on the file before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    char* error = nullptr;
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        eng::Log::Error("wings: cannot prepare " + file.string() + ": " + (error ? error : "?"));
        sqlite3_free(error);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

std::string WingStore::FoldName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Finds the player or adds one, and returns the row id, or 0 when the insert fails, in which case
// `identity` is left untouched. The caller must hold mutex_, so that no other thread adds the same
// name between the search and the insert.
std::int64_t WingStore::PlayerOf(const std::string& name, std::string* identity) {
    const std::string key = FoldName(name);
    {
        Statement find(db_, "SELECT id, identity FROM players WHERE name_key = ?1");
        find.Bind(1, key);
        if (find.Step()) {
            if (identity) *identity = find.Text(1);
            return find.Int(0);
        }
    }
    const std::string fresh = NewIdentity();
    Statement add(db_, "INSERT INTO players (name_key, identity) VALUES (?1, ?2)");
    add.Bind(1, key).Bind(2, fresh);
    if (!add.Run()) return 0;
    if (identity) *identity = fresh;
    return sqlite3_last_insert_rowid(db_);
}

// The lock is taken here, which is why Save calls PlayerOf instead: mutex_ is not recursive. An
// empty result means the player could not be stored.
std::string WingStore::IdentityOf(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (!db_) return {};
    std::string identity;
    PlayerOf(name, &identity);
    return identity;
}

std::int64_t WingStore::Save(const std::string& name, std::int32_t wing, const std::string& fps, bool droid,
                             const std::string& format, const std::vector<std::uint8_t>& image, int keep) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    // Takes the write lock at the start, so adding the player, adding the wing and trimming are
    // kept or undone together.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::int64_t player = PlayerOf(name, nullptr);
    std::int64_t id = 0;
    if (player != 0) {
        Statement add(db_,
                      "INSERT INTO wings (player, name, wing, fps, droid, format, image, created) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        add.Bind(1, player).Bind(2, name).Bind(3, wing).Bind(4, fps).Bind(5, droid ? 1 : 0).Bind(6, format);
        add.Bind(7, image).Bind(8, Now());
        // Read straight after the insert, and under the lock, so it is this wing's id and not the
        // one of a player row just added.
        if (add.Run()) id = sqlite3_last_insert_rowid(db_);
        // Higher ids are newer. With keep = 20, the 21st save leaves the ids of the latest 20 and
        // deletes the oldest one.
        Statement trim(db_,
                       "DELETE FROM wings WHERE player = ?1 AND id NOT IN "
                       "(SELECT id FROM wings WHERE player = ?1 ORDER BY id DESC LIMIT ?2)");
        trim.Bind(1, player).Bind(2, static_cast<std::int64_t>(keep));
        // A failed trim clears the id too, so the new wing is rolled back and the caller sees a
        // failure.
        if (!trim.Run()) id = 0;
    }
    sqlite3_exec(db_, id != 0 ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return id;
}

std::optional<StoredWing> WingStore::Latest(const std::string& identity) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement q(db_,
                "SELECT w.id, w.name, w.wing, w.format, w.created, w.image FROM wings w "
                "JOIN players p ON p.id = w.player WHERE p.identity = ?1 AND w.format <> '' "
                "ORDER BY w.id DESC LIMIT 1");
    q.Bind(1, identity);
    if (!q.Step()) return std::nullopt;
    // The columns are selected in the order of StoredWing's fields; a change to one needs the same
    // change to the other.
    return StoredWing{q.Int(0),  q.Text(1), static_cast<std::int32_t>(q.Int(2)),
                      q.Text(3), q.Int(4),  q.Blob(5)};
}

std::optional<StoredWing> WingStore::Picture(std::int64_t id) {
    std::lock_guard lock(mutex_);
    if (!db_) return std::nullopt;
    Statement q(db_,
                "SELECT id, name, wing, format, created, image FROM wings WHERE id = ?1 AND format <> ''");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    return StoredWing{q.Int(0),  q.Text(1), static_cast<std::int32_t>(q.Int(2)),
                      q.Text(3), q.Int(4),  q.Blob(5)};
}

std::vector<StoredWing> WingStore::Page(int offset, int count) {
    std::lock_guard lock(mutex_);
    std::vector<StoredWing> out;
    if (!db_) return out;
    // The image is not selected, so listing a page does not load the pictures; the browser fetches
    // each by its id.
    Statement q(db_,
                "SELECT id, name, wing, format, created FROM wings WHERE format <> '' "
                "ORDER BY id DESC LIMIT ?1 OFFSET ?2");
    q.Bind(1, static_cast<std::int64_t>(count)).Bind(2, static_cast<std::int64_t>(offset));
    while (q.Step())
        out.push_back(
            StoredWing{q.Int(0), q.Text(1), static_cast<std::int32_t>(q.Int(2)), q.Text(3), q.Int(4), {}});
    return out;
}

// Takes the lock itself, so it must not be called while mutex_ is held. The text is run as it
// stands, with nothing bound; both callers pass a constant.
std::int64_t WingStore::CountOf(const char* sql) {
    std::lock_guard lock(mutex_);
    if (!db_) return 0;
    Statement q(db_, sql);
    return q.Step() ? q.Int(0) : 0;
}

std::int64_t WingStore::PictureCount() {
    return CountOf("SELECT COUNT(*) FROM wings WHERE format <> ''");
}

std::int64_t WingStore::PlayerCount() {
    return CountOf("SELECT COUNT(*) FROM players");
}

}  // namespace wings
