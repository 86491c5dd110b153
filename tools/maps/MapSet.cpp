/*
 * Produces the tool's complete set of output files and stores them on disk. BuildAll reads and
 * parses four tables, builds one scene per requested map, then adds the prefabs, some derived from
 * table rows and some fixed. Its result is a list of relative paths with their text, which
 * WriteAll takes and places under an output folder. Building touches no output, so a bad table or
 * model is reported before anything is written.
 */
#include "tools/maps/MapSet.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "host/platform/AtomicFile.h"
#include "tools/maps/JsonText.h"
#include "tools/maps/MapScene.h"
#include "tools/maps/MapTables.h"
#include "tools/maps/Prefabs.h"

namespace gulpan_maps {

namespace fs = std::filesystem;

namespace {

bool ReadTable(const std::string& contentDir, const char* name, std::string& text, std::string& error) {
    return ReadText((fs::path(contentDir) / "Resources" / "Excel" / (std::string(name) + ".csv")).string(),
                    text, error);
}

}  // namespace

bool BuildAll(const std::string& contentDir, const BuildOptions& options, std::vector<OutputFile>& files,
              std::string& error) {
    std::string scenesText, scoreText, skinText, expText;
    std::vector<MapRow> maps;
    std::vector<ScoreRow> scores;
    std::vector<SkinRow> skins;
    std::vector<ExpRow> levels;
    // The chain stops at the first failure, so error describes that one step. All four tables are
    // read before any is parsed.
    if (!ReadTable(contentDir, "scenes", scenesText, error) ||
        !ReadTable(contentDir, "score", scoreText, error) ||
        !ReadTable(contentDir, "skin", skinText, error) || !ReadTable(contentDir, "exp", expText, error) ||
        !ParseScenes(scenesText, maps, error) || !ParseScores(scoreText, scores, error) ||
        !ParseSkins(skinText, skins, error) || !ParseExp(expText, levels, error))
        return false;

    std::vector<OutputFile> out;
    for (const std::string& scene : options.scenes) {
        const auto row =
            std::find_if(maps.begin(), maps.end(), [&](const MapRow& m) { return m.scene == scene; });
        if (row == maps.end()) {
            error = "no scenes row for map " + scene;
            return false;
        }
        std::map<std::string, Box> boxes;
        for (const ScoreRow& s : scores) {
            // A score row belongs to the map when its maps list contains the map's id; other rows
            // are skipped and their models are not opened.
            if (std::find(s.maps.begin(), s.maps.end(), row->id) == s.maps.end()) continue;
            Box box;
            const fs::path glb = fs::path(contentDir) / "Resources" / "Models" / (s.code + ".glb");
            if (!ReadModelBox(glb.string(), box, error)) return false;
            // Boxes are keyed by code, so if two rows of the map share a code they end up as one
            // entry.
            boxes[s.code] = box;
        }
        Json document;
        if (!BuildScene(*row, boxes, document, error)) return false;
        out.push_back({"Scenes/" + scene + ".json", ToText(document)});
    }

    // Several skins may name the same hole. The set keeps one file for each and yields them in
    // sorted order, whatever the order of the skin rows.
    std::set<std::string> holes;
    for (const SkinRow& s : skins) holes.insert(s.hole);
    for (const std::string& hole : holes)
        out.push_back({"Resources/Prefabs/Hole/" + hole + ".json", ToText(HolePrefab(hole))});
    for (const SkinRow& s : skins)
        out.push_back({"Resources/Prefabs/Skins/" + s.decoration + ".json", ToText(SkinPrefab(s))});
    out.push_back({"Resources/Prefabs/PlayerInfo.json", ToText(PlayerInfoPrefab(levels))});
    out.push_back({"Resources/Prefabs/SceneCanvas.json", ToText(SceneCanvasPrefab())});
    out.push_back({"Resources/Prefabs/TrailItem.json", ToText(TrailItemPrefab())});
    out.push_back({"Resources/Prefabs/Arrow.json", ToText(ArrowPrefab())});
    out.push_back({"Resources/Effect/tx/hole_0_jiasu_tx.json", ToText(SpeedEffectPrefab("hole_0_jiasu_tx"))});
    // The caller's list is replaced only here, so after a failure it still holds what it held
    // before.
    files = std::move(out);
    return true;
}

// Files are written in list order and the first failure ends the run; those already written stay
// in place. An empty list succeeds without creating anything.
bool WriteAll(const std::vector<OutputFile>& files, const std::string& outDir, std::string& error) {
    std::error_code ec;
    for (const OutputFile& file : files) {
        const fs::path target = fs::path(outDir) / file.path;
        // A folder that already exists is not an error, so files sharing a parent can each make
        // this call.
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
        if (!host::AtomicFile::Write(target, file.text, &error)) return false;
    }
    return true;
}

}  // namespace gulpan_maps
