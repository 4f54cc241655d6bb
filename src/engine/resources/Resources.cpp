/*
 * Finds, reads and lists files under the resources folder, and holds each engine's pending loads
 * and typed assets. Direct loads resolve a path and read the file at once. Asynchronous ones hand
 * a request to the service, which completes it at the start of a later frame, so the read itself
 * takes place on the frame loop.
 */
#include "engine/resources/Resources.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"

namespace engine {

namespace {

// The path as given wins over any extension. After that the order of kExtensions decides: with
// both Song.json and Song.txt present, "Song" gives Song.json. A path that cannot be joined under
// the resources folder counts as not found.
std::optional<std::string> LocateQuietly(const std::string& path) {
  auto base = Paths::SafeJoinRelative(Paths::resourcesPath(), path);
  if (!base) return std::nullopt;
  if (Files::FileExists(*base)) return base;
  for (const char* ext : Resources::kExtensions) {
    std::string candidate = *base + ext;
    if (Files::FileExists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> LocateOrLog(const std::string& path) {
  auto found = LocateQuietly(path);
  if (!found) Log::Error("Resource not found: " + path + " (under " + DisplayPath(Paths::resourcesPath()) + ")");
  return found;
}

}  // namespace

void ResourceRequest::Complete() {
  auto file = LocateOrLog(path_);
  if (!file) {
    Finish(false, "resource not found: " + path_);
    return;
  }
  if (kind_ == Kind::Text) {
    text_ = Files::ReadText(*file);
  } else {
    bytes_ = Files::ReadBytes(*file);
  }
  // Only the member matching kind_ can have been filled, so either one holding a value means
  // success. It is set before Finish, so completion callbacks find the result in place.
  bool ok = text_.has_value() || bytes_.has_value();
  Finish(ok, ok ? std::string() : "cannot read " + *file);
}

std::optional<std::string> Resources::Locate(const std::string& path) {
  return LocateQuietly(path);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  auto file = LocateOrLog(path);
  if (!file) return std::nullopt;
  return Files::ReadText(*file);
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(const std::string& path) {
  auto file = LocateOrLog(path);
  if (!file) return std::nullopt;
  return Files::ReadBytes(*file);
}

std::optional<Json> Resources::LoadJson(const std::string& path) {
  auto file = LocateOrLog(path);
  if (!file) return std::nullopt;
  auto text = Files::ReadText(*file);
  if (!text) return std::nullopt;
  return ParseJson(*text, *file);
}

ResourceRequestPtr Resources::LoadTextAsync(const std::string& path) {
  auto request = std::make_shared<ResourceRequest>(path, ResourceRequest::Kind::Text);
  if (auto* service = resources_detail::Service()) {
    service->Queue(request);
  } else {
    // The caller still gets a request, already finished as failed, and need not check for null.
    request->Finish(false, "no engine runs");
  }
  return request;
}

ResourceRequestPtr Resources::LoadBytesAsync(const std::string& path) {
  auto request = std::make_shared<ResourceRequest>(path, ResourceRequest::Kind::Bytes);
  if (auto* service = resources_detail::Service()) {
    service->Queue(request);
  } else {
    request->Finish(false, "no engine runs");
  }
  return request;
}

std::vector<std::string> Resources::List(const std::string& folder) {
  std::optional<std::string> dir = folder.empty() ? std::optional<std::string>(Paths::resourcesPath())
                                                  : Paths::SafeJoinRelative(Paths::resourcesPath(), folder);
  std::vector<std::string> names;
  if (!dir || !Files::FolderExists(*dir)) return names;
  for (const auto& file : Files::ListFiles(*dir)) {
    if (Files::IsHidden(file)) continue;
    std::string name = Files::FileNameWithoutExtension(file);
    names.push_back(folder.empty() ? name : folder + "/" + name);
  }
  // Removes neighbouring repeats only, so it relies on files that share a name being listed side
  // by side: Song.json and Song.txt become one "Song".
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void Resources::UnloadAssets() {
  // Drops the cache's own references; an asset that a caller still holds stays alive.
  if (auto* service = resources_detail::Service()) service->ClearAssets();
}

ResourceService::ResourceService(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddHook(FramePhase::FrameStart, [this] { CompleteDue(); });
}

ResourceService::~ResourceService() {
  // The hook captures this, so it must not outlive the service.
  engine_.RemoveHook(hook_);
}

void ResourceService::Queue(const ResourceRequestPtr& request) {
  pending_.push_back({request, engine_.time().frameCount});
}

void ResourceService::CompleteDue() {
  const std::int64_t frame = engine_.time().frameCount;
  std::vector<Pending> due;
  // Requests from this frame stay at the front and older ones move to the back, both in queue
  // order. One queued in frame 10 is kept while the frame is 10 and is due at 11. Due requests
  // leave pending_ before any completes, because a callback that queues another load would
  // invalidate iterators into it.
  auto split =
      std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.frame >= frame; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  // Completion callbacks may queue more loads; those wait for a later frame.
  for (auto& p : due) p.request->Complete();
}

// The type is part of the key, so one name can hold assets of several types, and the caller may
// cast the untyped pointer back to the type it asked for.
std::shared_ptr<const void> ResourceService::FindAsset(std::type_index type, const std::string& name) const {
  auto it = assets_.find({type, name});
  return it == assets_.end() ? nullptr : it->second;
}

void ResourceService::PutAsset(std::type_index type, const std::string& name, std::shared_ptr<const void> asset) {
  // Replaces any asset already under this key.
  assets_[{type, name}] = std::move(asset);
}

namespace resources_detail {
ResourceService* Service() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Error("Resources used with no engine running");
    return nullptr;
  }
  return &engine->Get<ResourceService>();
}
}  // namespace resources_detail

}  // namespace engine
