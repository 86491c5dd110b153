// Assets: what content loads once and shares (prefabs, text assets, later meshes, materials,
// textures, sprites, audio clips and fonts). Resources::Load<T> gives every user of one path the
// same object, so renderers can batch by identity; AssetRef<T> is the field kind that names one
// by its resource path in content files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace host {

class Asset {
  public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // The resource path it was loaded from; empty for an asset made in code.
    const std::string& path() const { return path_; }

  protected:
    Asset() = default;

  private:
    friend class Resources;
    std::string path_;
};

// A text resource (.txt, .csv, .json, .bytes) as one shared asset.
class TextAsset : public Asset {
  public:
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// A shared, immutable asset held by a component field; null when the field names none.
template <class T>
class AssetRef {
    static_assert(std::is_base_of_v<Asset, T>, "an asset reference names an Asset type");

  public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
    AssetRef(std::shared_ptr<U> asset) : asset_(std::move(asset)) {}

    const T* Get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::shared_ptr<const T>& shared() const { return asset_; }
    bool operator==(const AssetRef& other) const { return asset_ == other.asset_; }

  private:
    std::shared_ptr<const T> asset_;
};

}  // namespace host
