// Stored settings: texts and integers under text keys. On disk an SQLite file in the data folder
// (WAL, one transaction per write); in memory for tests. A corrupt file is moved aside and replaced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
public:
    // Opens (or creates) the store at this path; false with a log line if even a fresh file fails,
    // in which case the in-memory store is used.
    static bool Open(const std::filesystem::path& file);
    static void OpenInMemory();
    static void Close();

    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace eng
