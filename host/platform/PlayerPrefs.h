// A small key-value store kept as "prefs.json" in the persistent data folder. Values are
// strings, ints or floats; a getter answers its default when the key is missing or holds
// another type. Every change is written at once, atomically. Thread-safe.
#pragma once

#include <filesystem>
#include <string>

namespace host {

class PlayerPrefs {
  public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    // Reads any number; a float is stored in its shortest decimal form.
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the whole store; false (and one log line) when the file cannot be written.
    static bool Save();
    // Drops the in-memory copy; the next access reads the file of the current data folder.
    static void Reload();

    // The file the store reads and writes: <persistent data folder>/prefs.json.
    static std::filesystem::path FilePath();
};

}  // namespace host
