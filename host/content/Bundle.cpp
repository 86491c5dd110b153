/*
 * Opens ZIP archives held in memory as bundles of named assets and scenes, and loads from them at
 * once or spread over frames. LoadFromMemory checks the archive and its JSON index in full before
 * a Bundle is handed out, so later loads start from entries known to exist and to fit the size
 * cap. Asynchronous loads are requests that a subsystem of the current engine steps once per
 * frame. The archive is shared between the bundle and its requests, and unloading drops the
 * bundle's share. The scene loader at the end looks in the open bundles first and then asks the
 * loader it wraps.
 */
#include "host/content/Bundle.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "host/content/ContentErrors.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/Prefab.h"
#include "host/content/PrefabBuilder.h"
#include "host/content/PrefabLoader.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/HostLog.h"
#include "host/platform/Json.h"

namespace host {

// --- the archive: bytes in memory and libzip's view of them ---

struct BundleRequest::Archive {
    // libzip reads from this buffer without copying it, so it must not be resized while zip is
    // open. The destructor body discards zip before the buffer is released.
    std::vector<uint8_t> bytes;
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
    // The whole entry, at most cap bytes; false and *error otherwise.
    bool Read(const std::string& path, uint64_t cap, std::vector<uint8_t>& out, std::string* error) const {
        zip_int64_t index = zip_name_locate(zip, path.c_str(), ZIP_FL_ENC_RAW);
        zip_stat_t st;
        zip_stat_init(&st);
        if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE)) {
            *error = fmt::format("entry '{}' is missing", path);
            return false;
        }
        // Checked before the allocation below, so the size claimed by an entry cannot ask for more
        // memory than cap.
        if (st.size > cap) {
            *error = fmt::format("entry '{}' holds {} bytes, over the cap of {}", path, st.size, cap);
            return false;
        }
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            *error = fmt::format("entry '{}' cannot be opened: {}", path, zip_strerror(zip));
            return false;
        }
        out.assign(static_cast<size_t>(st.size), 0);
        uint64_t got = 0;
        zip_int64_t n = 0;
        // A read may return less than was asked for, so it repeats until the stated size is
        // reached; 0 means an early end and a negative value an error.
        while (got < st.size && (n = zip_fread(file, out.data() + got, st.size - got)) > 0)
            got += static_cast<uint64_t>(n);
        // One more byte tells an entry longer than its header says.
        uint8_t extra = 0;
        const bool longer = n >= 0 && zip_fread(file, &extra, 1) > 0;
        std::string problem = n < 0 ? zip_file_strerror(file) : "";
        zip_fclose(file);
        // An entry has to match its header exactly. If 100 bytes are stated, a read that ends
        // after 60 fails here, and so does a 101st byte.
        if (n < 0 || got != st.size || longer) {
            *error = fmt::format("entry '{}' is damaged{}{}", path, problem.empty() ? "" : ": ", problem);
            return false;
        }
        return true;
    }
};

namespace {

// Compares names without regard to case. The casts are needed because tolower is undefined for
// negative char values, which bytes above 127 can be.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// An entry path stays inside the archive: relative, forward slashes, no "." or ".." parts.
bool IsInsidePath(std::string_view path) {
    if (path.empty() || path.size() > 1024 || path.front() == '/' || path.back() == '/') return false;
    // A backslash or a colon could act as a separator or a drive mark on Windows.
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // Walks the parts between slashes: "a/b" gives "a" and "b", after which start is 4, past the
    // size of 3, and the loop ends. "a//b" yields an empty part and is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// Names end up in one-line messages, so control characters such as line breaks are refused. Bytes
// above 127 pass, which leaves room for UTF-8 names.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 256) return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Loaded bundles, for the scene loader; expired ones are dropped as met.
struct OpenBundles {
    // Weak, so being listed here does not keep a bundle alive after its last user lets go.
    std::vector<std::weak_ptr<Bundle>> list;
};
OpenBundles& Open() {
    static OpenBundles open;
    return open;
}

void RegisterBundleDecoders() {
    // The static initializer runs at the first call and not again, so opening many bundles
    // registers the decoder once.
    static const bool once = [] {
        Resources::RegisterDecoder<AssetBundleManifest>(
            {}, [](std::span<const uint8_t> bytes, std::string_view, std::string* error) {
                return AssetBundleManifest::Parse(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
            });
        return true;
    }();
    (void)once;
}

// Steps pending asynchronous loads once per frame, before the routines look at them.
class BundleLoads : public FrameSubsystem {
  public:
    std::vector<std::shared_ptr<BundleRequest>> pending;
    void Input() override {
        // Steps may start new loads: those wait for the next frame.
        auto now = std::move(pending);
        // A moved-from vector has no promised content, so it is emptied before new requests and
        // the unfinished ones of this round are added to it.
        pending.clear();
        for (auto& r : now)
            if (r->Step()) pending.push_back(std::move(r));
    }
};

// Reads the index and checks every promise it makes against the archive.
bool ReadIndex(const BundleRequest::Archive& archive, std::vector<BundleEntryInfo>& assets,
               std::vector<BundleEntryInfo>& scenes, std::string* error) {
    // On failure the lists may be partly filled, so the caller must throw them away together with
    // the bundle.
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!archive.Read(Bundle::kIndexEntry, Bundle::kMaxIndexBytes, bytes, &problem)) {
        *error = "bad index: " + problem;
        return false;
    }
    auto document =
        ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &problem);
    if (!document || !document->is_object()) {
        *error = "bad index: " + (document ? std::string("not a JSON object") : problem);
        return false;
    }
    if (auto format = document->find("format");
        format == document->end() || !format->is_number_integer() || format->get<int64_t>() != 1) {
        *error = "bad index: \"format\" must be 1";
        return false;
    }
    // Reads one list of the index into out. A missing list counts as an empty one; with typed set,
    // each entry must also name the type that picks its decoder.
    auto readList = [&](const char* key, bool typed, std::vector<BundleEntryInfo>& out) {
        auto list = document->find(key);
        if (list == document->end()) return true;
        if (!list->is_array() || list->size() > Bundle::kMaxAssets) {
            *error = fmt::format("bad index: \"{}\" must be a list of at most {} entries", key,
                                 Bundle::kMaxAssets);
            return false;
        }
        for (const auto& item : *list) {
            auto field = [&](const char* name) -> const OrderedJson* {
                auto it = item.is_object() ? item.find(name) : item.end();
                return item.is_object() && it != item.end() && it->is_string() ? &*it : nullptr;
            };
            const OrderedJson* name = field("name");
            const OrderedJson* path = field("path");
            const OrderedJson* type = typed ? field("type") : nullptr;
            if (!name || !path || (typed && !type) || !IsPlainName(name->get_ref<const std::string&>())) {
                *error = fmt::format("bad index: an entry of \"{}\" lacks a plain name, a path{}", key,
                                     typed ? " or a type" : "");
                return false;
            }
            BundleEntryInfo info{name->get<std::string>(), path->get<std::string>(),
                                 type ? type->get<std::string>() : std::string(), 0};
            // The index itself may not be listed as content.
            if (!IsInsidePath(info.path) || info.path == Bundle::kIndexEntry) {
                *error = fmt::format("'{}' names the path '{}' outside the archive", info.name, info.path);
                return false;
            }
            zip_int64_t index = zip_name_locate(archive.zip, info.path.c_str(), ZIP_FL_ENC_RAW);
            zip_stat_t st;
            zip_stat_init(&st);
            if (index < 0 || zip_stat_index(archive.zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
                !(st.valid & ZIP_STAT_SIZE)) {
                *error = fmt::format("'{}' names the entry '{}', which is missing", info.name, info.path);
                return false;
            }
            // The size in the header is judged at opening, so an oversized entry refuses the whole
            // bundle and does not wait to fail at its load.
            if (st.size > Bundle::kMaxEntryBytes) {
                *error = fmt::format("'{}' ({}) holds {} bytes, over the cap of {}", info.name, info.path,
                                     st.size, Bundle::kMaxEntryBytes);
                return false;
            }
            // Kept for the progress of asynchronous loads.
            info.size = st.size;
            // Lookups ignore case, so next to "Menu" a second entry "menu" could never be reached.
            // The check is per list: an asset and a scene may share a name.
            for (const auto& seen : out) {
                if (SameName(seen.name, info.name)) {
                    *error = fmt::format("two entries of \"{}\" are named '{}'", key, info.name);
                    return false;
                }
            }
            out.push_back(std::move(info));
        }
        return true;
    };
    return readList("assets", true, assets) && readList("scenes", false, scenes);
}

}  // namespace

// --- manifest ---

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view json, std::string* error) {
    std::string problem;
    auto document = ParseJson(json, &problem);
    auto bundles = document && document->is_object() ? document->find("bundles") : OrderedJson::iterator();
    if (!document || !document->is_object() || bundles == document->end() || !bundles->is_array()) {
        content::Fail(error,
                      "manifest: expected { \"bundles\": [...] }" + (problem.empty() ? "" : ": " + problem));
        return nullptr;
    }
    std::vector<Entry> entries;
    std::set<std::string> names;
    for (const auto& item : *bundles) {
        auto name = item.is_object() ? item.find("name") : item.end();
        auto deps = item.is_object() ? item.find("dependencies") : item.end();
        // The dependencies may be left out, but if given they must be a list.
        if (!item.is_object() || name == item.end() || !name->is_string() ||
            !IsPlainName(name->get<std::string>()) || (deps != item.end() && !deps->is_array())) {
            content::Fail(error, "manifest: every bundle needs a name and a list of dependencies");
            return nullptr;
        }
        Entry entry{name->get<std::string>(), {}};
        // Names are compared exactly here and in Find, unlike those of the assets inside a bundle.
        if (!names.insert(entry.name).second) {
            content::Fail(error, fmt::format("manifest: the bundle '{}' is listed twice", entry.name));
            return nullptr;
        }
        if (deps != item.end()) {
            for (const auto& d : *deps) {
                if (!d.is_string()) {
                    content::Fail(error,
                                  fmt::format("manifest: a dependency of '{}' is not a name", entry.name));
                    return nullptr;
                }
                entry.dependencies.push_back(d.get<std::string>());
            }
        }
        entries.push_back(std::move(entry));
    }
    // A second pass, because a bundle may depend on one listed after it. A bundle that names
    // itself is refused; a longer circle such as a to b to a gets through and is dealt with in
    // GetAllDependencies.
    for (const auto& e : entries) {
        for (const auto& d : e.dependencies) {
            if (!names.count(d) || d == e.name) {
                content::Fail(
                    error,
                    fmt::format("manifest: '{}' depends on '{}', which is not another bundle of the set",
                                e.name, d));
                return nullptr;
            }
        }
    }
    return std::make_shared<AssetBundleManifest>(std::move(entries));
}

// Writes the form that Parse reads, keeping the order of the bundles.
std::string AssetBundleManifest::ToJson() const {
    OrderedJson list = OrderedJson::array();
    for (const auto& e : entries_) list.push_back({{"name", e.name}, {"dependencies", e.dependencies}});
    OrderedJson document = {{"bundles", std::move(list)}};
    return document.dump(2) + "\n";
}

// The pointer leads into entries_ and is good only as long as the manifest lives.
const AssetBundleManifest::Entry* AssetBundleManifest::Find(std::string_view bundle) const {
    for (const auto& e : entries_)
        if (e.name == bundle) return &e;
    return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const Entry* e = Find(bundle);
    return e ? e->dependencies : std::vector<std::string>{};
}

// Collects direct and indirect dependencies depth first, each once and the asking bundle left out.
// If a needs b and c, and b needs c and d, the result for a is b, c, d. A name comes before the
// ones it needs itself, so this is not an order from the bottom up. An unknown bundle gives an
// empty list.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> all;
    std::set<std::string> seen{std::string(bundle)};  // a cycle ends where it began
    auto walk = [&](auto& self, const Entry* e) -> void {
        if (!e) return;
        for (const auto& d : e->dependencies) {
            if (!seen.insert(d).second) continue;
            all.push_back(d);
            self(self, Find(d));
        }
    };
    walk(walk, Find(bundle));
    return all;
}

// --- opening ---

std::shared_ptr<Bundle> Bundle::LoadFromFile(const std::filesystem::path& file, std::string* error) {
    // The file name without its folder becomes the bundle's name in messages and in scene labels.
    const std::string name = file.filename().string();
    std::string problem;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::vector<uint8_t> bytes;
    if (ec) {
        problem = "cannot be read: " + ec.message();
    } else if (size > kMaxFileBytes) {
        problem = fmt::format("holds {} bytes, over the cap of {}", size, kMaxFileBytes);
    } else {
        std::ifstream in(file, std::ios::binary);
        bytes.resize(static_cast<size_t>(size));
        if (!in ||
            !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            problem = "cannot be read";
    }
    if (!problem.empty()) {
        // The problem goes to the caller if it passed an error string and to the log otherwise,
        // not to both.
        std::string line = fmt::format("[bundle] {} refused: {}", file.string(), problem);
        if (error)
            *error = line;
        else
            HostLog::Error(line);
        return nullptr;
    }
    return LoadFromMemory(std::move(bytes), name, error);
}

// Takes over the bytes and returns a bundle only when the archive opens and its index holds; any
// failure before that gives null and leaves nothing registered in the list of open bundles.
std::shared_ptr<Bundle> Bundle::LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name,
                                               std::string* error) {
    RegisterBundleDecoders();
    auto fail = [&](const std::string& problem) -> std::shared_ptr<Bundle> {
        std::string line = fmt::format("[bundle] {} refused: {}", name, problem);
        if (error)
            *error = line;
        else
            HostLog::Error(line);
        return nullptr;
    };
    if (bytes.empty()) return fail("an empty file, not a bundle");
    if (bytes.size() > kMaxFileBytes) return fail("too large");
    auto archive = std::make_shared<BundleRequest::Archive>();
    // Moved into place before libzip gets the pointer, since the source keeps pointing at this
    // buffer. The 0 in the call below tells it not to free the memory.
    archive->bytes = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &zerr);
    if (source) {
        // The extra flag makes libzip check the archive's records against each other. On success
        // the archive owns the source; on failure it stays ours and has to be freed.
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
        if (!archive->zip) zip_source_free(source);
    }
    if (!archive->zip) {
        std::string text = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return fail("not a whole bundle (truncated or not a ZIP): " + text);
    }
    zip_error_fini(&zerr);
    // Room for two full lists, assets and scenes, plus the index entry.
    if (zip_get_num_entries(archive->zip, 0) > static_cast<zip_int64_t>(kMaxAssets * 2 + 1))
        return fail("too many entries");
    std::shared_ptr<Bundle> bundle(new Bundle());
    bundle->name_ = name;
    std::string problem;
    if (!ReadIndex(*archive, bundle->assets_, bundle->scenes_, &problem)) return fail(problem);
    bundle->archive_ = std::move(archive);
    auto& open = Open().list;
    // Entries of bundles that are gone are removed whenever a new one opens, which keeps the list
    // from growing.
    open.erase(std::remove_if(open.begin(), open.end(), [](auto& w) { return w.expired(); }), open.end());
    open.push_back(bundle);
    return bundle;
}

Bundle::~Bundle() = default;

// --- lookups and loads ---

const BundleEntryInfo* Bundle::FindAsset(std::string_view assetName) const {
    for (const auto& a : assets_)
        if (SameName(a.name, assetName)) return &a;
    return nullptr;
}

const BundleEntryInfo* Bundle::FindScene(std::string_view sceneName) const {
    for (const auto& s : scenes_)
        if (SameName(s.name, sceneName)) return &s;
    return nullptr;
}

bool Bundle::Contains(std::string_view assetName) const {
    return FindAsset(assetName) != nullptr;
}

bool Bundle::ContainsScene(std::string_view sceneName) const {
    // An unloaded bundle still has its scene list but can no longer read from it, so it stops
    // offering scenes.
    return loaded() && FindScene(sceneName) != nullptr;
}

// Reads and decodes the entry on each call without keeping the result, so sharing one object
// between users is up to the caller. decodes_ counts the successes.
std::shared_ptr<const Asset> Bundle::LoadAsset(std::string_view assetName, std::string* error) {
    auto fail = [&](const std::string& problem) -> std::shared_ptr<const Asset> {
        std::string line = fmt::format("[bundle] {}: '{}' not loaded: {}", name_, assetName, problem);
        if (error)
            *error = line;
        else
            HostLog::Error(line);
        return nullptr;
    };
    if (!archive_) return fail("the bundle is unloaded");
    const BundleEntryInfo* info = FindAsset(assetName);
    if (!info) return fail("no such asset");
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!archive_->Read(info->path, kMaxEntryBytes, bytes, &problem)) return fail(problem);
    auto asset = Resources::Decode(info->type, bytes, info->name, &problem);
    if (!asset) return fail(problem);
    ++decodes_;
    return asset;
}

std::vector<std::shared_ptr<const Asset>> Bundle::LoadAllAssets() {
    std::vector<std::shared_ptr<const Asset>> all;
    if (!archive_) {
        HostLog::Error(fmt::format("[bundle] {}: nothing loaded: the bundle is unloaded", name_));
        return all;
    }
    // LoadAsset gets no error string and so logs its own failures; a bad asset is left out and the
    // rest still load.
    for (const auto& a : std::vector<BundleEntryInfo>(assets_))
        if (auto asset = LoadAsset(a.name)) all.push_back(std::move(asset));
    return all;
}

// Returns a request in one of three states: already failed and done, finished on the spot, or
// waiting for the coming frames. It is never null, so the caller can look at its error and
// progress straight away.
std::shared_ptr<BundleRequest> Bundle::StartRequest(std::vector<BundleEntryInfo> entries, bool single,
                                                    std::string missing) {
    auto request = std::make_shared<BundleRequest>();
    request->bundle_ = shared_from_this();
    request->archive_ = archive_;
    request->single_ = single;
    request->entries_ = std::move(entries);
    for (const auto& e : request->entries_) request->totalBytes_ += e.size;
    // A failed start is marked done with full progress, so code waiting for the request does not
    // hang.
    if (!missing.empty() || !archive_) {
        request->error_ =
            fmt::format("[bundle] {}: {}", name_, archive_ ? missing : "the bundle is unloaded");
        HostLog::Error(request->error_);
        request->done_ = true;
        request->progress_ = 1;
        return request;
    }
    Engine* engine = Engine::Current();
    // Without an engine there are no frames to step the request, so all its steps run here before
    // returning.
    if (!engine) {
        while (request->Step()) {
        }
        return request;
    }
    BundleLoads* loads = engine->Get<BundleLoads>();
    // The stepping subsystem is added to the engine at the first load that needs it.
    if (!loads) loads = &engine->AddSubsystem<BundleLoads>();
    loads->pending.push_back(request);
    return request;
}

std::shared_ptr<BundleRequest> Bundle::LoadAssetAsync(std::string_view assetName) {
    const BundleEntryInfo* info = FindAsset(assetName);
    if (!info) return StartRequest({}, true, fmt::format("'{}' not loaded: no such asset", assetName));
    return StartRequest({*info}, true, {});
}

std::shared_ptr<BundleRequest> Bundle::LoadAllAssetsAsync() {
    return StartRequest(assets_, false, {});
}

// Does one frame's share of the work and returns true while more is left. At most one entry is
// read, and at most one decoded, per call.
bool BundleRequest::Step() {
    if (done_) return false;
    // finish drops bundle_, which may be the last owner; this copy keeps the bundle alive until
    // the step returns.
    std::shared_ptr<Bundle> bundle = bundle_;
    auto finish = [&](std::string problem) {
        if (!problem.empty()) {
            error_ = problem;
            HostLog::Error(error_);
        }
        progress_ = 1;
        done_ = true;
        // Lets go of the archive, so a finished request that is still held does not keep the
        // file's bytes in memory.
        archive_.reset();
        bundle_.reset();
        return false;
    };
    // The request has its own share of the archive, so after an unload the data is still valid;
    // the load stops by this check.
    if (!bundle || !bundle->loaded())
        return finish(
            fmt::format("[bundle] {}: load stopped: the bundle is unloaded", bundle ? bundle->name() : ""));
    if (next_ >= entries_.size()) return finish({});
    // The whole entry is read in one go from memory; the chunks only pace the progress.
    const BundleEntryInfo& entry = entries_[next_];
    // An empty buffer marks the start of a new entry.
    if (buffer_.empty() && entry.size > 0) {
        std::string problem;
        if (!archive_->Read(entry.path, Bundle::kMaxEntryBytes, buffer_, &problem)) {
            buffer_.clear();
            // A request for one asset fails as a whole, while a request for all logs the bad entry
            // and goes on with the next.
            if (single_)
                return finish(
                    fmt::format("[bundle] {}: '{}' not loaded: {}", bundle->name(), entry.name, problem));
            HostLog::Error(
                fmt::format("[bundle] {}: '{}' not loaded: {}", bundle->name(), entry.name, problem));
            ++next_;
            return true;
        }
        entryRead_ = 0;
    }
    // Takes a full chunk or what remains of the entry. An entry two and a half chunks long needs
    // three steps, and the third also decodes it.
    const uint64_t chunk = std::min<uint64_t>(Bundle::kAsyncChunkBytes, entry.size - entryRead_);
    entryRead_ += chunk;
    readBytes_ += chunk;
    if (entryRead_ < entry.size) {
        // Loading fills progress only up to 0.9 and finish sets it to 1, so a value of 1 means
        // done. With 500 of 1000 bytes taken it is 0.45.
        progress_ =
            totalBytes_ ? 0.9f * static_cast<float>(readBytes_) / static_cast<float>(totalBytes_) : 0.9f;
        return true;
    }
    std::string problem;
    auto asset = Resources::Decode(entry.type, buffer_, entry.name, &problem);
    // Cleared whether or not decoding worked, so that the next step reads the following entry.
    buffer_.clear();
    ++next_;
    if (asset) {
        ++bundle->decodes_;
        // Copied before the line below moves the pointer away.
        if (single_) asset_ = asset;
        assets_.push_back(std::move(asset));
    } else {
        std::string line =
            fmt::format("[bundle] {}: '{}' not loaded: {}", bundle->name(), entry.name, problem);
        if (single_) return finish(line);
        HostLog::Error(line);
    }
    // Finishes in the step that handled the last entry, which saves a frame of waiting.
    if (next_ >= entries_.size()) return finish({});
    progress_ = totalBytes_ ? 0.9f * static_cast<float>(readBytes_) / static_cast<float>(totalBytes_) : 0.9f;
    return true;
}

// Gives the scene's parsed definition without building any objects. An unloaded bundle and an
// unknown scene are reported with the same message.
std::shared_ptr<const Prefab> Bundle::LoadScene(std::string_view sceneName, std::string* error) const {
    const BundleEntryInfo* info = archive_ ? FindScene(sceneName) : nullptr;
    if (!info) {
        content::Fail(error, fmt::format("[bundle] {}: no scene '{}'", name_, sceneName));
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!archive_->Read(info->path, kMaxEntryBytes, bytes, &problem)) {
        content::Fail(error, fmt::format("[bundle] {}: scene '{}': {}", name_, sceneName, problem));
        return nullptr;
    }
    auto document =
        ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &problem);
    if (!document) {
        content::Fail(error,
                      fmt::format("[bundle] {}: scene '{}' is not JSON: {}", name_, sceneName, problem));
        return nullptr;
    }
    // The bundle's name and the entry path together tell the parser's messages where the scene
    // came from.
    return PrefabLoader::ParseScene(*document, name_ + ":" + info->path, error);
}

// Drops the bundle's share of the archive; requests under way notice at their next step. Assets
// already handed out have owners of their own and are not touched here.
void Bundle::Unload(bool unloadAllLoadedObjects) {
    unloadedAll_ = unloadAllLoadedObjects;
    archive_.reset();
}

// Goes through the bundles in the order they were opened, so if two offer the same scene the
// earlier one wins. The returned pointer keeps the bundle alive while the caller uses it.
std::shared_ptr<Bundle> Bundle::FindSceneBundle(std::string_view sceneName) {
    for (auto& weak : Open().list) {
        auto bundle = weak.lock();
        if (bundle && bundle->ContainsScene(sceneName)) return bundle;
    }
    return nullptr;
}

// --- scenes of bundles ---

bool BundleSceneLoader::Exists(const std::string& name) const {
    return Bundle::FindSceneBundle(name) || (inner_ && inner_->Exists(name));
}

// Loads and parses the scene before anything is switched, so a bad one can be refused while the
// current scene is still in place. Populate then has to be called with the same name.
bool BundleSceneLoader::Prepare(const std::string& name) {
    // A definition left over from an earlier call is dropped first, so Populate cannot build the
    // wrong scene.
    prepared_.reset();
    preparedName_.clear();
    if (auto bundle = Bundle::FindSceneBundle(name)) {
        std::string error;
        prepared_ = bundle->LoadScene(name, &error);
        if (!prepared_) {
            // When a bundle offers the scene but it does not load, the inner loader is not tried
            // as a substitute.
            HostLog::Error(
                fmt::format("[content] scene '{}' not loaded, staying in the current one: {}", name, error));
            return false;
        }
        preparedName_ = name;
        return true;
    }
    return inner_ && inner_->Prepare(name);
}

bool BundleSceneLoader::Populate(Scene& scene, const std::string& name) {
    // The name must match in exact spelling here, although the bundle lookup ignores case. Scenes
    // that came from no bundle have nothing prepared and go to the inner loader.
    if (prepared_ && preparedName_ == name) {
        // Moved out, so each prepared definition is built once and released on return, whether or
        // not the build works.
        auto definition = std::move(prepared_);
        preparedName_.clear();
        std::string error;
        if (PrefabBuilder::BuildScene(*definition, &error)) return true;
        HostLog::Error(fmt::format("[content] scene '{}' not loaded: {}", scene.name(), error));
        return false;
    }
    return inner_ && inner_->Populate(scene, name);
}

}  // namespace host
