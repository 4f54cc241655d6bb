/*
 * Opens a zip held in memory as a bundle of named, typed assets and turns its entries into objects
 * on request. Open checks the checksum, the manifest and each listed entry before a caller gets
 * the bundle, so a bad one is refused as a whole. Loading picks an entry by name and type, reads
 * its bytes and gives them to the loader registered for that type, then keeps the object for later
 * requests. The zip reads straight from bytes_, so that buffer has to outlive it. A process-wide
 * list of weak references tracks the bundles without keeping them alive.
 */
#include "engine/bundles/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <new>

#include "engine/Log.h"
#include "engine/bundles/Crc32.h"
#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"

namespace engine {
namespace {

zip_t* Zip(void* zip) {
  return static_cast<zip_t*>(zip);
}

// Holds weak references, so a bundle dies with its last owner; expired entries stay until the next
// successful load or Unload sweeps them out.
std::vector<std::weak_ptr<AssetBundle>>& LoadedBundles() {
  static std::vector<std::weak_ptr<AssetBundle>> bundles;
  return bundles;
}

std::string Hex32(std::uint32_t value) {
  static const char* digits = "0123456789abcdef";
  std::string text(8, '0');
  // Fills from the right, lowest four bits first, and leaves leading zeros in place: 0x1a2b gives
  // "00001a2b".
  for (int i = 7; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
  return text;
}

// A path inside the zip that cannot point outside it when someone does unpack it: relative, with
// forward slashes, and no empty, "." or ".." parts.
bool IsContainedPath(const std::string& path) {
  // The colon test catches drive prefixes such as "C:". A NUL is refused because the path is later
  // passed as a C string, which would end there and name a different entry.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos || (path.size() >= 2 && path[1] == ':')) {
    return false;
  }
  size_t start = 0;
  // The bound is inclusive so that a trailing slash yields one last empty part: "a/" gives "a" and
  // then "", and is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// A missing key and a value that is not a string both come back empty, so callers need one
// emptiness test for all three cases.
std::string TextField(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// Logs the reason, copies it to out when one is given, and returns null so a caller can refuse in
// a single return statement.
std::shared_ptr<AssetBundle> Refuse(const std::string& source, const std::string& reason, std::string* out) {
  Log::Error("Asset bundle refused (" + source + "): " + reason);
  if (out) *out = reason;
  return nullptr;
}

}  // namespace

AssetBundle::~AssetBundle() {
  // Runs before the members are destroyed, so bytes_ is still there while the zip closes. Objects
  // are not passed to their loader's release function here; only Unload(true) does that.
  if (zip_) zip_discard(Zip(zip_));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::optional<std::uint32_t> crc) {
  std::optional<std::string> bytes;
  try {
    bytes = Files::ReadText(path, maxBundleSize);
  } catch (const std::bad_alloc&) {
    return Refuse(path, "not enough memory to read the file", nullptr);
  }
  if (!bytes) return Refuse(path, "cannot read the file", nullptr);
  return LoadFromMemory(std::move(*bytes), crc, path);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::optional<std::uint32_t> crc,
                                                         const std::string& source) {
  return LoadFromMemory(std::move(bytes), crc, source, nullptr);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::optional<std::uint32_t> crc,
                                                         const std::string& source, std::string* refusal) {
  // Nothing may escape to the caller, not even a failed allocation on a damaged file.
  try {
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->source_ = source;
    std::string reason;
    // On refusal the half-opened bundle is destroyed on return, and its destructor closes the zip
    // if Open got that far.
    if (!bundle->Open(std::move(bytes), crc, reason)) return Refuse(source, reason, refusal);
    auto& loaded = LoadedBundles();
    loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [](const auto& w) { return w.expired(); }), loaded.end());
    loaded.push_back(bundle);
    return bundle;
  } catch (const std::bad_alloc&) {
    return Refuse(source, "not enough memory to open it", refusal);
  } catch (const std::exception& e) {
    return Refuse(source, e.what(), refusal);
  }
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path,
                                                                         std::optional<std::uint32_t> crc) {
  auto op = std::make_shared<AssetBundleCreateRequest>();
  auto request = WebRequest::Get(WebRequest::FileUrl(path));
  request->SetMaxBytes(maxBundleSize);
  op->transfer_ = request;
  // Reading is most of the work; opening the zip is the last step.
  request->OnProgress([op](WebRequest& r) { op->SetProgress(r.downloadProgress() * 0.95f); });
  request->OnCompleted([op, path, crc](WebRequest& r) {
    // The operation holds the request and the request's callbacks hold the operation; letting go
    // here undoes that loop, and turns a later Abort into a no-op.
    op->transfer_.reset();
    if (!r.succeeded()) {
      Refuse(path, r.error(), nullptr);
      op->Finish(false, r.error());
      return;
    }
    op->SetProgress(0.95f);
    std::string refusal;
    auto bundle = LoadFromMemory(r.TakeText(), crc, path, &refusal);
    if (!bundle) {
      op->Finish(false, "The asset bundle was refused: " + path + ": " + refusal);
      return;
    }
    // Set before Finish, so whoever is told of the success finds the bundle already in place.
    op->bundle_ = bundle;
    op->Finish(true);
  });
  // Sent last, once both callbacks are attached.
  request->Send();
  return op;
}

bool AssetBundle::Open(std::string bytes, std::optional<std::uint32_t> crc, std::string& reason) {
  // Moved into the member first, because the zip source below points into this buffer rather than
  // copying it. bytes_ must not change or go away while zip_ is open.
  bytes_ = std::move(bytes);
  crc_ = Crc32::Of(bytes_);
  // An expected value of 0 means no check, the same as passing none.
  if (crc && *crc != 0 && *crc != crc_) {
    reason = "CRC mismatch: expected " + Hex32(*crc) + ", the file has " + Hex32(crc_);
    return false;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!zip) {
    reason = std::string("not a readable zip file (") + zip_error_strerror(&error) + ")";
    // libzip takes over the source only when the open succeeds; after a failure it is still ours
    // to free.
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  // From here on the destructor owns the cleanup, so the failure returns below need not close the
  // zip.
  zip_ = zip;

  std::string readReason;
  // The manifest goes through the same size limits and damage checks as an asset.
  auto manifestText = ReadEntry(manifestName, readReason);
  if (!manifestText) {
    reason = std::string("bad or missing manifest: ") + readReason;
    return false;
  }
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(*manifestText);
  } catch (const std::exception& e) {
    reason = std::string("bad manifest: ") + e.what();
    return false;
  }
  if (!manifest.is_object()) {
    reason = "bad manifest: not a JSON object";
    return false;
  }
  name_ = TextField(manifest, "name");
  if (name_.empty()) {
    reason = "bad manifest: no name";
    return false;
  }
  auto hash = Hash128::Parse(TextField(manifest, "hash"));
  if (!hash) {
    reason = "bad manifest: the hash is not 32 hex digits";
    return false;
  }
  hash_ = *hash;
  auto list = manifest.find("assets");
  if (list == manifest.end() || !list->is_array()) {
    reason = "bad manifest: no asset list";
    return false;
  }
  assets_.reserve(list->size());
  byName_.reserve(list->size());
  nextOfSameName_.reserve(list->size());
  for (const auto& item : *list) {
    if (!item.is_object()) {
      reason = "bad manifest: an asset entry is not an object";
      return false;
    }
    BundleAssetInfo info{TextField(item, "name"), TextField(item, "type"), TextField(item, "path")};
    if (info.name.empty() || info.type.empty() || info.path.empty()) {
      reason = "bad manifest: an asset entry needs a name, a type and a path";
      return false;
    }
    if (!IsContainedPath(info.path)) {
      reason = "the path of asset " + info.name + " escapes the bundle: " + info.path;
      return false;
    }
    auto named = byName_.find(info.name);
    if (named != byName_.end()) {
      // Several assets may share a name as long as their types differ, so only the entries chained
      // under this name are compared.
      for (size_t i = named->second.first; i != noEntry; i = nextOfSameName_[i]) {
        if (assets_[i].type == info.type) {
          reason = "bad manifest: asset " + info.name + " of type " + info.type + " is listed twice";
          return false;
        }
      }
    }
    if (zip_name_locate(Zip(zip_), info.path.c_str(), 0) < 0) {
      reason = "asset " + info.name + " is missing from the bundle: " + info.path;
      return false;
    }
    // Checked now, so a bundle that would blow up later is refused (and leaves the cache) at once.
    std::string sizeReason;
    if (!CheckEntrySize(info.path, sizeReason)) {
      reason = "asset " + info.name + ": " + sizeReason;
      return false;
    }
    // Entries of one name form a chain of indices in manifest order. If assets 0 and 2 are both
    // "a" and asset 1 is "b", then "a" maps to first 0 and last 2, nextOfSameName_[0] is 2, and
    // nextOfSameName_[2] is noEntry. Keeping the last index lets an entry be appended without
    // walking the chain.
    const size_t index = assets_.size();
    assets_.push_back(std::move(info));
    nextOfSameName_.push_back(noEntry);
    if (named == byName_.end()) {
      byName_.emplace(assets_.back().name, NameEntries{index, index});
    } else {
      nextOfSameName_[named->second.last] = index;
      named->second.last = index;
    }
  }
  return true;
}

bool AssetBundle::CheckEntrySize(const std::string& path, std::string& reason) const {
  zip_int64_t index = zip_name_locate(Zip(zip_), path.c_str(), 0);
  zip_stat_t st;
  zip_stat_init(&st);
  if (index < 0 || zip_stat_index(Zip(zip_), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    reason = "cannot read " + path + ": " + zip_strerror(Zip(zip_));
    return false;
  }
  // libzip marks in st.valid which fields it filled in; a size without its flag must not be used.
  if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
    reason = "cannot read " + path + ": its sizes are not recorded";
    return false;
  }
  // The declared size is what we would allocate, so it is bounded before anything is read.
  std::uint64_t limit = 0;
  // An entry cannot hold more compressed bytes than the whole bundle, so such a claim leaves the
  // limit at 0: 5000 compressed bytes in a 4000-byte bundle are refused unless the declared size
  // is 0. Otherwise the limit grows with the compressed size, but never falls below ratioFreeSize
  // unless maxEntrySize is lower, and never exceeds maxEntrySize.
  if (st.comp_size <= bytes_.size()) {
    limit = std::min(maxEntrySize, std::max(ratioFreeSize, st.comp_size * maxExpansionRatio));
  }
  if (st.size > limit) {
    reason = "the file " + path + " declares " + std::to_string(st.size) + " bytes from " +
             std::to_string(st.comp_size) + " compressed in a " + std::to_string(bytes_.size()) +
             "-byte bundle; an entry may expand to at most " + std::to_string(limit) + " bytes";
    return false;
  }
  return true;
}

// Returns the whole unpacked entry, or nothing with the cause in reason. An empty entry is a
// success with an empty string, so callers must test the optional and not the text.
std::optional<std::string> AssetBundle::ReadEntry(const std::string& path, std::string& reason) const {
  zip_int64_t index = zip_name_locate(Zip(zip_), path.c_str(), 0);
  if (index < 0) {
    reason = "no file " + path;
    return std::nullopt;
  }
  // Has to pass before st.size is used for the allocation below.
  if (!CheckEntrySize(path, reason)) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  zip_stat_index(Zip(zip_), static_cast<zip_uint64_t>(index), 0, &st);
  zip_file_t* file = zip_fopen_index(Zip(zip_), static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    reason = std::string("cannot open ") + path + ": " + zip_strerror(Zip(zip_));
    return std::nullopt;
  }
  std::string data;
  // Caught here rather than left to the caller so that the open entry is closed first.
  try {
    data.resize(static_cast<size_t>(st.size));
  } catch (const std::bad_alloc&) {
    zip_fclose(file);
    reason = "not enough memory for the " + std::to_string(st.size) + " bytes of " + path;
    return std::nullopt;
  }
  // The zip reader's own message when it has one; ours when the entry simply is not the size it
  // declares, where the reader has nothing to say.
  std::string damage;
  zip_uint64_t done = 0;
  // One read may return fewer bytes than asked for, so this goes on until the declared size is
  // reached, the data ends early or the reader reports an error.
  while (done < st.size && damage.empty()) {
    zip_int64_t n = zip_fread(file, data.data() + done, st.size - done);
    if (n < 0) {
      damage = zip_file_strerror(file);
    } else if (n == 0) {
      damage = "it ends after " + std::to_string(done) + " of its declared " + std::to_string(st.size) + " bytes";
    } else {
      done += static_cast<zip_uint64_t>(n);
    }
  }
  if (damage.empty()) {
    // Reading past the end makes the zip reader verify the entry's CRC.
    char extra;
    zip_int64_t n = zip_fread(file, &extra, 1);
    if (n < 0) damage = zip_file_strerror(file);
    if (n > 0) damage = "it holds more than its declared " + std::to_string(st.size) + " bytes";
  }
  zip_fclose(file);
  if (!damage.empty()) {
    reason = "damaged file " + path + ": " + damage;
    return std::nullopt;
  }
  return data;
}

// noEntry serves both as "no such name" and as the end of a chain, so a loop over the chain needs
// no separate check for an unknown name.
size_t AssetBundle::FirstOfName(const std::string& assetName) const {
  auto it = byName_.find(assetName);
  return it == byName_.end() ? noEntry : it->second.first;
}

// Answers from the manifest, which Unload leaves in place, so it can be true for a bundle that no
// longer loads anything.
bool AssetBundle::Contains(const std::string& assetName) const {
  return FirstOfName(assetName) != noEntry;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  // Follows manifest order; a name listed under two types appears twice.
  for (const auto& a : assets_) names.push_back(a.name);
  return names;
}

std::shared_ptr<void> AssetBundle::LoadTyped(const std::string& assetName, std::type_index type,
                                             const std::string* typeName) {
  // Turns exceptions into a log line and null, so callers see one kind of failure.
  try {
    return FindAndLoad(assetName, type, typeName);
  } catch (const std::bad_alloc&) {
    Log::Error("Cannot load asset " + assetName + " in bundle " + name_ + ": not enough memory");
  } catch (const std::exception& e) {
    Log::Error("Cannot load asset " + assetName + " in bundle " + name_ + ": " + e.what());
  }
  return nullptr;
}

std::shared_ptr<void> AssetBundle::FindAndLoad(const std::string& assetName, std::type_index type,
                                               const std::string* typeName) {
  if (!zip_) {
    Log::Error("Cannot load asset " + assetName + ": the bundle " + name_ + " is unloaded");
    return nullptr;
  }
  std::optional<size_t> chosen;
  std::string otherType;
  std::string unknownType;
  // Takes the first entry of this name whose loader produces the requested C++ type. Rejected
  // entries are remembered only to word the error; those skipped by typeName are not, so they end
  // in the plain "No asset" message.
  for (size_t i = FirstOfName(assetName); i != noEntry && !chosen; i = nextOfSameName_[i]) {
    const auto& a = assets_[i];
    if (typeName && a.type != *typeName) continue;
    const auto* loader = BundleAssetLoaders::Find(a.type);
    if (!loader) {
      unknownType = a.type;
    } else if (loader->type != type) {
      otherType = a.type;
    } else {
      chosen = i;
    }
  }
  if (!chosen) {
    if (!unknownType.empty()) {
      Log::Error("No loader for asset type " + unknownType + " (asset " + assetName + " in bundle " + name_ + ")");
    } else if (!otherType.empty()) {
      Log::Error("Asset " + assetName + " in bundle " + name_ + " is of type " + otherType +
                 ", not of the type asked for");
    } else {
      Log::Error("No asset " + assetName + " in bundle " + name_);
    }
    return nullptr;
  }
  // Keyed by entry index and not by name, so two assets that share a name keep separate objects. A
  // repeated request gets the same object without reading the zip again.
  if (auto it = loaded_.find(*chosen); it != loaded_.end()) return it->second.object;

  const BundleAssetInfo& info = assets_[*chosen];
  std::string reason;
  auto bytes = ReadEntry(info.path, reason);
  if (!bytes) {
    Log::Error("Cannot read asset " + assetName + " in bundle " + name_ + ": " + reason);
    return nullptr;
  }
  // The lookup cannot come back null, as the loop above chose this entry by its loader. The copy
  // keeps the functions at hand until release is stored with the object.
  BundleAssetLoaders::Entry loader = *BundleAssetLoaders::Find(info.type);
  BundleAssetData data{info.name, info.type, info.path, std::move(*bytes)};
  std::shared_ptr<void> object;
  try {
    object = loader.load(data);
  } catch (const std::exception& e) {
    reason = e.what();
  }
  // A loader that threw and one that returned null both end here. Nothing is stored, so the next
  // request tries again.
  if (!object) {
    Log::Error("Cannot read asset " + assetName + " (" + info.type + ") in bundle " + name_ +
               (reason.empty() ? std::string() : ": " + reason));
    return nullptr;
  }
  loaded_[*chosen] = {object, loader.release};
  return object;
}

// With true, each object is passed to its loader's release function even if others still hold it;
// with false, holders keep their objects untouched. A second call finds nothing left to release or
// close.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    for (auto& [index, loaded] : loaded_) {
      if (loaded.release) loaded.release(loaded.object.get());
    }
  }
  loaded_.clear();
  // The zip has to be closed before its buffer is freed below.
  if (zip_) {
    zip_discard(Zip(zip_));
    zip_ = nullptr;
  }
  // Swapping with an empty string gives the memory back, whereas clear() may keep the capacity.
  std::string().swap(bytes_);
  auto& bundles = LoadedBundles();
  bundles.erase(std::remove_if(bundles.begin(), bundles.end(),
                               [this](const auto& w) {
                                 auto b = w.lock();
                                 return !b || b.get() == this;
                               }),
                bundles.end());
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<std::shared_ptr<AssetBundle>> result;
  // The result holds strong references, so the bundles in it stay alive while the caller walks the
  // list.
  for (auto& w : LoadedBundles()) {
    if (auto b = w.lock(); b && b->isLoaded()) result.push_back(b);
  }
  return result;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
  // Walks a separate list because Unload erases from the shared one, which would upset a loop
  // running over it.
  for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

void AssetBundleCreateRequest::Abort() {
  // Does nothing once the transfer has completed, since the completion callback has dropped it by
  // then.
  if (transfer_) transfer_->Abort();
}

}  // namespace engine
