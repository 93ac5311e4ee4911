// WingStore: the wing service's SQLite file. Players are kept by name (case folded), each with a
// random identity; their saved wings are kept newest first, at most a set number per identity.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace wings {

struct StoredWing {
    std::int64_t id = 0;
    std::string name;  // as the save sent it
    std::int32_t wing = 1;
    std::string format;               // "png" or "jpeg"
    std::int64_t created = 0;         // seconds since 1970 (UTC)
    std::vector<std::uint8_t> image;  // filled only by Picture and Latest
};

class WingStore {
  public:
    WingStore() = default;
    ~WingStore();
    WingStore(const WingStore&) = delete;
    WingStore& operator=(const WingStore&) = delete;

    // Opens (creating) the file; false with a log line when it cannot.
    bool Open(const std::filesystem::path& file);

    // The identity kept for this player name, made on first use.
    std::string IdentityOf(const std::string& name);
    // Stores a picture ("png" or "jpeg") and keeps the newest `keep` pictures of that identity.
    // Returns the new wing's number, 0 on failure.
    std::int64_t Save(const std::string& name, std::int32_t wing, const std::string& fps, bool droid,
                      const std::string& format, const std::vector<std::uint8_t>& image, int keep);
    // The newest picture of an identity.
    std::optional<StoredWing> Latest(const std::string& identity);
    std::optional<StoredWing> Picture(std::int64_t id);
    // A page of pictures, newest first, without their bytes.
    std::vector<StoredWing> Page(int offset, int count);
    std::int64_t PictureCount();
    std::int64_t PlayerCount();

    static std::string FoldName(const std::string& name);

  private:
    std::int64_t PlayerOf(const std::string& name, std::string* identity);
    std::int64_t CountOf(const char* sql);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;  // one connection, shared by the server's worker threads
};

}  // namespace wings
