// Arbitrary bytes through the bundle opener and then every load it offers. An opened bundle
// must only name entries inside itself, no two assets (or scenes) of one name whatever the
// letter case, none over the entry cap; loads may fail but only with an answer of none.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/content/Bundle.h"
#include "host/content/Prefab.h"
#include "host/core/HostLog.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void CheckEntries(const std::vector<host::BundleEntryInfo>& entries) {
    std::vector<std::string> seen;
    for (const auto& e : entries) {
        if (e.path.empty() || e.path.front() == '/' || e.path.find("..") != std::string::npos ||
            e.path.find('\\') != std::string::npos || e.size > host::Bundle::kMaxEntryBytes)
            std::abort();
        for (const auto& s : seen)
            if (s == Lower(e.name)) std::abort();
        seen.push_back(Lower(e.name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        host::HostLog::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string error;
    auto bundle = host::Bundle::LoadFromMemory(std::vector<uint8_t>(data, data + size), "fuzz.ld", &error);
    if (!bundle) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    CheckEntries(bundle->assets());
    CheckEntries(bundle->scenes());
    for (const auto& a : bundle->assets()) {
        if (!bundle->Contains(a.name) || !bundle->Contains(Lower(a.name))) std::abort();
        auto asset = bundle->LoadAsset(a.name, &error);
        if (asset && asset->path() != a.name) std::abort();
    }
    bundle->LoadAllAssets();
    // Without an engine an asynchronous load finishes at once.
    auto all = bundle->LoadAllAssetsAsync();
    if (!all->isDone() || all->progress() != 1.0f) std::abort();
    for (const auto& s : bundle->scenes()) bundle->LoadScene(s.name, &error);
    bundle->Unload(true);
    if (bundle->LoadAsset("x", &error)) std::abort();
    return 0;
}
