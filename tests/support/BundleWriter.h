// Writes small bundle files (a ZIP with a JSON index) for tests, also broken ones: the index
// and every entry are given as they should appear in the archive.
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testsupport {

struct BundleWriter {
    std::vector<std::pair<std::string, std::string>> entries;  // path in the archive -> bytes

    // An asset entry at assets/<name><ext> with its index line.
    BundleWriter& Asset(const std::string& name, const std::string& type, const std::string& bytes,
                        const std::string& ext = ".txt") {
        assets.push_back({{"name", name}, {"path", "assets/" + name + ext}, {"type", type}});
        entries.emplace_back("assets/" + name + ext, bytes);
        return *this;
    }
    BundleWriter& Scene(const std::string& name, const std::string& json) {
        scenes.push_back({{"name", name}, {"path", "scenes/" + name + ".json"}});
        entries.emplace_back("scenes/" + name + ".json", json);
        return *this;
    }
    std::string Index() const {
        nlohmann::ordered_json index = {{"format", 1}, {"assets", assets}};
        if (!scenes.empty()) index["scenes"] = scenes;
        return index.dump();
    }
    // The archive with the index made from the entries (or the given index text).
    std::vector<uint8_t> Bytes(const std::string* index = nullptr) const {
        std::vector<std::pair<std::string, std::string>> all = entries;
        all.insert(all.begin(), {"bundle.json", index ? *index : Index()});
        return Zip(all);
    }
    void WriteTo(const std::filesystem::path& file) const {
        std::filesystem::create_directories(file.parent_path());
        auto bytes = Bytes();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& files) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        EXPECT_NE(zip, nullptr);
        if (!zip) return {};
        zip_source_keep(buffer);
        for (const auto& [path, bytes] : files) {
            zip_source_t* s = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
            EXPECT_GE(zip_file_add(zip, path.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << path;
        }
        EXPECT_EQ(zip_close(zip), 0);
        std::vector<uint8_t> out;
        zip_stat_t st;
        if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
            out.resize(st.size);
            zip_source_read(buffer, out.data(), st.size);
            zip_source_close(buffer);
        }
        zip_source_free(buffer);
        zip_error_fini(&error);
        return out;
    }

    nlohmann::ordered_json assets = nlohmann::ordered_json::array();
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
};

}  // namespace testsupport
