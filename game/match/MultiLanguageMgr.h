// The localisation table and the language picked at start-up from the device's language.
// Texts are served by numeric id; a missing id is the empty text.
#pragma once

#include <string>

#include "game/match/CSVHelper.h"

namespace Gulpan {

enum class LanguageType : int { Chinese = 0, English = 1, ChineseTraditional = 2 };

class MultiLanguageMgr {
  public:
    static inline CsvTable _languageConfig;
    static inline LanguageType LType = LanguageType::Chinese;

    // Reads the table and follows the device: Chinese, traditional Chinese and English switch
    // the language; any other language keeps the one already set. Throws when the asset is missing.
    static void Init(const std::string& path);
    static std::string GetText(int id);
};

}  // namespace Gulpan
