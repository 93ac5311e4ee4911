// Stored settings: texts and integers under text keys. On disk an SQLite file in the data folder
// (WAL, one transaction per write); in memory for tests. A file that is not a readable database is
// moved aside and replaced; a store that cannot be written (read-only, someone else's, locked) is
// still read, and changes it cannot take are held in memory and stored at the next write or Close.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
  public:
    // Opens (or creates) the store at this path; true when it can be written. Otherwise one warning
    // says why: a store that can be read is still read; one that cannot be opened at all (a lock, a
    // missing folder) is tried again at the next write, and until then settings live in memory.
    static bool Open(const std::filesystem::path& file);
    static void OpenInMemory();
    // Stores the held changes, waiting up to 2 s for another process's lock; true when none is left.
    static bool Flush();
    // Flush, then close; changes that still cannot be stored are lost (logged).
    static void Close();

    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    // Writes are seen by later reads at once. They return true when the change (and every change
    // held before it) is stored, false when it is held in memory; they never wait more than a few
    // milliseconds for a lock, so they may run inside a frame.
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
};

}  // namespace eng
