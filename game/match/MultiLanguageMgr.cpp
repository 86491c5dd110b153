/*
 * Loads the text table, picks a language from the device and serves texts by id. Init fills the
 * static table and language that GetText reads, so it has to run first.
 */
#include "game/match/MultiLanguageMgr.h"

#include "framework/core/Log.h"
#include "host/platform/Application.h"

namespace Gulpan {

void MultiLanguageMgr::Init(const std::string& path) {
    _languageConfig = CSVHelper::Read(path);
    switch (host::Application::systemLanguage()) {
        case host::SystemLanguage::Chinese:
            LType = LanguageType::Chinese;
            break;
        case host::SystemLanguage::ChineseTraditional:
            LType = LanguageType::ChineseTraditional;
            break;
        case host::SystemLanguage::English:
            LType = LanguageType::English;
            break;
        default:
            // Simplified Chinese reported as such, Japanese and the rest keep what was set.
            break;
    }
}

std::string MultiLanguageMgr::GetText(int id) {
    const CsvTable::Row* row = _languageConfig.Find(std::to_string(id));
    if (!row) return {};
    // Cell 0 is never served: Chinese reads cell 1, English 2 and traditional Chinese 3.
    size_t column = static_cast<size_t>(LType) + 1;
    // A row too short for the language is logged as an error, while an unknown id above gives the
    // empty text silently.
    if (column >= row->size()) {
        NembraEngine::Log::Error("[language] text " + std::to_string(id) + " has no column " +
                                 std::to_string(column));
        return {};
    }
    return (*row)[column];
}

}  // namespace Gulpan
