// The assets loaded from one bundle, by each asset's own name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/resources/LoadType.h"

namespace NembraEngine {

class SAssetBundleObjects {
  public:
    std::map<std::string, UObject> _objHelper;

    // Keeps an existing entry of that name.
    void AddRes(const UObject& asset) {
        if (asset) _objHelper.emplace(AssetNameOf(asset), asset);
    }
    UObject GetRes(const std::string& name) const {
        auto it = _objHelper.find(name);
        return it == _objHelper.end() ? nullptr : it->second;
    }
    bool Contains(const std::string& name) const { return _objHelper.count(name) > 0; }
    std::vector<UObject> GetAllRes() const {
        std::vector<UObject> all;
        for (const auto& [name, asset] : _objHelper) all.push_back(asset);
        return all;
    }
    bool RemoveRes(const std::string& name) { return _objHelper.erase(name) > 0; }
    void ClearAll() { _objHelper.clear(); }
};

}  // namespace NembraEngine
