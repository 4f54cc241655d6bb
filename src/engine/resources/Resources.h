#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

namespace engine {

class Engine;

// An asynchronous text or bytes load; done on a later frame, with the result (or nothing, when the
// resource is missing: succeeded() is false and error() says why).
class ResourceRequest : public AsyncOperation {
 public:
  enum class Kind { Text, Bytes };
  ResourceRequest(std::string path, Kind kind) : path_(std::move(path)), kind_(kind) {}

  const std::string& path() const { return path_; }
  Kind kind() const { return kind_; }
  const std::optional<std::string>& text() const { return text_; }
  const std::optional<std::vector<unsigned char>>& bytes() const { return bytes_; }

  // Called by the loader on the frame loop.
  void Complete();

 private:
  std::string path_;
  Kind kind_;
  std::optional<std::string> text_;
  std::optional<std::vector<unsigned char>> bytes_;
};

using ResourceRequestPtr = std::shared_ptr<ResourceRequest>;

// Built-in resources under assets/Resources. Paths have no extension and use '/' between folders:
// "Json/SongData_Config" finds Json/SongData_Config.json or .txt, "Midi/<name>" finds .mid, .midi
// or .bytes. A missing resource is logged with its path and gives nullopt.
class Resources {
 public:
  // Tried in this order after the path as given.
  static constexpr const char* kExtensions[] = {".json", ".txt", ".bytes", ".mid", ".midi"};

  // The file a resource path names, or nullopt (not logged).
  static std::optional<std::string> Locate(const std::string& path);
  static bool Exists(const std::string& path) { return Locate(path).has_value(); }

  static std::optional<std::string> LoadText(const std::string& path);
  static std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path);
  // The text parsed as JSON; missing or bad text is logged and gives nullopt.
  static std::optional<Json> LoadJson(const std::string& path);

  // Done on a later frame of the current engine (see ResourceRequest).
  static ResourceRequestPtr LoadTextAsync(const std::string& path);
  static ResourceRequestPtr LoadBytesAsync(const std::string& path);

  // Names of the resources in a folder (paths without extension, as LoadText takes them), sorted.
  static std::vector<std::string> List(const std::string& folder);

  // Typed data assets by name: the JSON record "Data/<name>.json" read into T (see JsonRecord.h),
  // kept for the engine's life. A missing or bad document is logged and gives null / nullopt.
  template <class T>
  static std::shared_ptr<const T> LoadAssetShared(const std::string& name);
  template <class T>
  static std::optional<T> LoadAsset(const std::string& name) {
    auto shared = LoadAssetShared<T>(name);
    if (!shared) return std::nullopt;
    return *shared;
  }
  // Puts an asset built in code under a name, as if it had been loaded.
  template <class T>
  static void SetAsset(const std::string& name, T value);
  static void UnloadAssets();

  static std::string AssetPath(const std::string& name) { return "Data/" + name; }
};

// The per-engine state behind Resources: pending asynchronous loads (finished at the start of a
// later frame) and the typed-asset cache.
class ResourceService {
 public:
  explicit ResourceService(Engine& engine);
  ~ResourceService();
  ResourceService(const ResourceService&) = delete;
  ResourceService& operator=(const ResourceService&) = delete;

  void Queue(const ResourceRequestPtr& request);
  std::shared_ptr<const void> FindAsset(std::type_index type, const std::string& name) const;
  void PutAsset(std::type_index type, const std::string& name, std::shared_ptr<const void> asset);
  void ClearAssets() { assets_.clear(); }

 private:
  struct Pending {
    ResourceRequestPtr request;
    std::int64_t frame;
  };
  void CompleteDue();

  Engine& engine_;
  int hook_ = 0;
  std::vector<Pending> pending_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

namespace resources_detail {
ResourceService* Service();
}

template <class T>
std::shared_ptr<const T> Resources::LoadAssetShared(const std::string& name) {
  ResourceService* service = resources_detail::Service();
  if (!service) return nullptr;
  const std::type_index type(typeid(T));
  if (auto found = service->FindAsset(type, name)) return std::static_pointer_cast<const T>(found);
  auto json = LoadJson(AssetPath(name));
  if (!json) return nullptr;
  auto asset = std::make_shared<T>();
  JsonReadContext ctx{AssetPath(name), {}, 0};
  if (!FromJson(*json, *asset, ctx)) {
    Log::Error("Data asset " + name + " is not a record of its kind; using none");
    return nullptr;
  }
  service->PutAsset(type, name, asset);
  return asset;
}

template <class T>
void Resources::SetAsset(const std::string& name, T value) {
  if (ResourceService* service = resources_detail::Service()) {
    service->PutAsset(std::type_index(typeid(T)), name, std::make_shared<const T>(std::move(value)));
  }
}

}  // namespace engine
