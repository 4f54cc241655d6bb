#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/bundles/BundleAssetLoaders.h"
#include "engine/bundles/Hash128.h"

namespace engine {

class AssetBundleCreateRequest;
class WebRequest;

// One entry of a bundle's manifest.
struct BundleAssetInfo {
  std::string name;
  std::string type;
  std::string path;
};

// A content bundle: a zip file holding "manifest.json" and the asset files it lists (the format is
// described in README.md beside this file). Assets are read from the zip on first use and kept
// until the bundle is unloaded. A bundle whose CRC, manifest or asset paths are wrong is refused
// with a logged reason. Main thread only.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  static constexpr const char* manifestName = "manifest.json";
  // What one entry may expand to. Deflate reaches about 1000:1 only on junk such as zeros; real
  // content (pictures, audio, JSON) stays far below the ratio, and the small allowance keeps tiny
  // repetitive files readable.
  static constexpr std::uint64_t maxEntrySize = 64ull << 20;
  static constexpr std::uint64_t maxExpansionRatio = 100;
  static constexpr std::uint64_t ratioFreeSize = 1ull << 20;
  // A whole bundle file is read into memory; past this it is refused unread.
  static constexpr std::uint64_t maxBundleSize = 1ull << 30;

  // Null, with the reason logged, when the bundle is refused. A CRC, when given, is checked
  // against the CRC-32 of the whole file.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path,
                                                   std::optional<std::uint32_t> crc = std::nullopt);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::optional<std::uint32_t> crc = std::nullopt,
                                                     const std::string& source = "memory");
  // Reads the file on the network worker with progress and opens it on the frame loop.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path,
                                                                     std::optional<std::uint32_t> crc = std::nullopt);

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  const Hash128& hash() const { return hash_; }
  std::uint32_t crc() const { return crc_; }
  // The file (or "memory") it came from, for log lines.
  const std::string& source() const { return source_; }
  bool isLoaded() const { return zip_ != nullptr; }
  const std::vector<BundleAssetInfo>& assets() const { return assets_; }
  bool Contains(const std::string& assetName) const;
  std::vector<std::string> GetAllAssetNames() const;

  // The asset of that name whose type's loader makes a T (the same object on every call), or null
  // with a logged reason: no such asset, no loader for its type, another type, unreadable content.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetName) {
    return std::static_pointer_cast<T>(LoadTyped(assetName, std::type_index(typeid(T)), nullptr));
  }
  // The same, naming the manifest type as well, for names that several types share.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& assetName, const std::string& typeName) {
    return std::static_pointer_cast<T>(LoadTyped(assetName, std::type_index(typeid(T)), &typeName));
  }

  // Closes the bundle. With unloadAllLoadedObjects every object loaded from it is released (its
  // type's releaser empties it); without, loaded objects stay as they are for whoever holds them.
  void Unload(bool unloadAllLoadedObjects);

  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllObjects);

 private:
  AssetBundle() = default;
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::optional<std::uint32_t> crc,
                                                     const std::string& source, std::string* refusal);
  bool Open(std::string bytes, std::optional<std::uint32_t> crc, std::string& reason);
  bool CheckEntrySize(const std::string& path, std::string& reason) const;
  std::optional<std::string> ReadEntry(const std::string& path, std::string& reason) const;
  // Manifest index of the first entry of that name, or noEntry.
  size_t FirstOfName(const std::string& assetName) const;
  std::shared_ptr<void> FindAndLoad(const std::string& assetName, std::type_index type, const std::string* typeName);
  std::shared_ptr<void> LoadTyped(const std::string& assetName, std::type_index type, const std::string* typeName);

  struct Loaded {
    std::shared_ptr<void> object;
    std::function<void(void*)> release;
  };

  std::string source_;
  std::string bytes_;
  void* zip_ = nullptr;
  std::string name_;
  Hash128 hash_;
  std::uint32_t crc_ = 0;
  std::vector<BundleAssetInfo> assets_;
  // The first and last entry of each name, keyed by views of the names in assets_, which is
  // reserved once and never grows past that, so the views stay valid.
  struct NameEntries {
    size_t first;
    size_t last;
  };
  std::unordered_map<std::string_view, NameEntries> byName_;
  static constexpr size_t noEntry = static_cast<size_t>(-1);
  std::vector<size_t> nextOfSameName_;  // by index in assets_, in manifest order; noEntry ends a name
  std::map<size_t, Loaded> loaded_;     // by index in assets_
};

// Loading a bundle on a later frame: from a file, or from an address through the cache.
// progress() runs 0..1 over the whole operation; downloadProgress() is the transfer's own share.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  std::shared_ptr<AssetBundle> assetBundle() const { return bundle_; }
  float downloadProgress() const { return downloadProgress_; }
  // True when the bundle came from the local cache without a download.
  bool fromCache() const { return fromCache_; }
  // Stops a running read or download; the request then fails.
  void Abort();

 private:
  friend class AssetBundle;
  friend class BundleCache;
  friend class BundleCacheFlow;
  std::shared_ptr<AssetBundle> bundle_;
  std::shared_ptr<WebRequest> transfer_;
  float downloadProgress_ = 0.0f;
  bool fromCache_ = false;
};

}  // namespace engine
