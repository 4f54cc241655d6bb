/*
 * Keeps downloaded bundles on disk, one folder per address and one file per version hash, and
 * loads them from there. A load first works out the file's path; a file already present is opened
 * directly, otherwise it is downloaded to that path and then opened the same way. A cached copy
 * that fails to open is deleted and downloaded once more, while a fresh download that fails to
 * open ends the load. The caller holds one request throughout, and each step passes its progress
 * and result on to it.
 */
#include "engine/bundles/BundleCache.h"

#include <filesystem>

#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/net/WebRequest.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* bundleExtension = ".bundle";
constexpr size_t readableTailLength = 40;

// Joins one name under a folder, refusing names that would step out of it.
std::optional<std::string> JoinInside(const std::string& folder, const std::string& name) {
  // The name must be a single path part, so both kinds of slash are refused on every platform.
  // Keys from AddressKey hold only hex digits, letters, digits, '-' and '_', so for them only an
  // empty folder leads to a refusal.
  if (folder.empty() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return (fs::path(folder) / name).string();
}

// Fills the text from the right, four bits at a time, so the result is 16 digits wide with leading
// zeros. The folder names on disk depend on this value: changing the computation would orphan the
// bundles already cached.
std::string Fnv1a64Hex(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[i] = digits[h & 15];
  return out;
}

// A folder name for an address: a hash of the whole address (unique) and the end of its last
// part in safe characters (readable).
std::string AddressKey(const std::string& address) {
  std::string tail = address;
  // The query goes first, since it may contain slashes itself: "a/ui pack.bundle?v=2/3" is cut to
  // "a/ui pack.bundle", then to "ui pack.bundle", and ends as "ui_pack_bundle". The hash still
  // covers the query, so addresses differing only there are hashed separately.
  if (auto query = tail.find_first_of("?#"); query != std::string::npos) tail.resize(query);
  if (auto slash = tail.find_last_of('/'); slash != std::string::npos) tail = tail.substr(slash + 1);
  std::string safe;
  for (unsigned char c : tail) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    safe += ok ? static_cast<char>(c) : '_';
  }
  // Keeps the end of a long name, which limits the whole key to 16 + 1 + 40 = 57 characters.
  if (safe.size() > readableTailLength) safe = safe.substr(safe.size() - readableTailLength);
  return Fnv1a64Hex(address) + (safe.empty() ? "" : "_" + safe);
}

// The error_code form does not throw, and a file that is already gone is fine.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Copied into each callback, so a running load keeps its request alive and keeps the limits it
// started with.
struct CacheLoad {
  std::shared_ptr<AssetBundleCreateRequest> op;
  std::string address;
  std::string path;
  std::optional<std::uint32_t> crc;
  double limitSeconds = 0.0;
  double stallSeconds = 0.0;
};

}  // namespace

// The steps of a cache load; they keep copies of what they need, not the cache itself.
class BundleCacheFlow {
 public:
  // Opens the file through a second, inner request and mirrors it onto the caller's. progressFrom
  // is the share already used up: 0 for a cached copy, 0.9 after a download.
  static void LoadCopy(CacheLoad load, bool downloadIfRefused, float progressFrom) {
    auto inner = AssetBundle::LoadFromFileAsync(load.path, load.crc);
    auto op = load.op;
    // Lends the inner transfer to the caller's request, so that Abort there has the running read
    // to act on.
    op->transfer_ = inner->transfer_;
    if (inner->transfer_) {
      inner->transfer_->OnProgress([op, progressFrom](WebRequest& r) {
        // The read fills 95% of what is left, and the rest is for opening the bundle: a finished
        // read gives 0.95 from 0, or 0.995 from 0.9.
        op->SetProgress(progressFrom + (1.0f - progressFrom) * 0.95f * r.downloadProgress());
      });
    }
    inner->OnCompleted([load, downloadIfRefused](AsyncOperation& result) {
      // The transfer's progress callback holds the request and the request holds the transfer;
      // letting go here breaks that circle.
      load.op->transfer_.reset();
      if (result.succeeded()) {
        load.op->bundle_ = static_cast<AssetBundleCreateRequest&>(result).assetBundle();
        load.op->Finish(true);
        return;
      }
      // A copy that does not load must not stay in the cache, or it would be refused forever.
      RemoveFile(load.path);
      if (downloadIfRefused) {
        Log::Warning("Cached asset bundle removed, downloading it again: " + load.address);
        load.op->fromCache_ = false;
        Download(load);
        // Download calls LoadCopy with downloadIfRefused false, so this happens at most once per
        // load.
        return;
      }
      load.op->Finish(false, result.error());
    });
  }

  static void Download(CacheLoad load) {
    auto request = WebRequest::GetToFile(load.address, load.path);
    request->SetTimeout(load.limitSeconds);
    request->SetStallTimeout(load.stallSeconds);
    // The same bound the bundle applies to files it reads, so a larger one is stopped during the
    // transfer.
    request->SetMaxBytes(AssetBundle::maxBundleSize);
    auto op = load.op;
    op->transfer_ = request;
    request->OnProgress([op](WebRequest& r) {
      op->downloadProgress_ = r.downloadProgress();
      // The transfer counts for 90% of the whole: half downloaded shows as 0.45.
      op->SetProgress(0.9f * op->downloadProgress_);
    });
    request->OnCompleted([load](WebRequest& r) {
      load.op->transfer_.reset();
      if (!r.succeeded()) {
        Log::Error("Cannot download asset bundle " + load.address + ": " + r.error());
        load.op->Finish(false, r.error());
        return;
      }
      load.op->downloadProgress_ = 1.0f;
      load.op->SetProgress(0.9f);
      LoadCopy(load, false, 0.9f);
    });
    request->Send();
  }
};

BundleCache::BundleCache(std::string rootFolder) : root_(std::move(rootFolder)) {}

// Applies to loads started afterwards; running ones carry their own copy.
void BundleCache::SetDownloadLimits(double overallSeconds, double stallSeconds) {
  downloadLimitSeconds_ = overallSeconds;
  downloadStallSeconds_ = stallSeconds;
}

// Gives root/address key/hash.bundle, or an empty string when the address, hash or root is
// unusable. Callers treat empty as "not cacheable".
std::string BundleCache::CachedPath(const std::string& address, const Hash128& hash) const {
  if (address.empty() || !hash.isValid()) return {};
  auto folder = JoinInside(root_, AddressKey(address));
  if (!folder) return {};
  return JoinInside(*folder, hash.ToString() + bundleExtension).value_or(std::string());
}

bool BundleCache::IsCached(const std::string& address, const Hash128& hash) const {
  std::string path = CachedPath(address, hash);
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::vector<Hash128> BundleCache::CachedVersions(const std::string& address) const {
  std::vector<Hash128> versions;
  if (address.empty()) return versions;
  auto folder = JoinInside(root_, AddressKey(address));
  std::error_code ec;
  if (!folder || !fs::is_directory(*folder, ec)) return versions;
  // The iteration order is unspecified, so the versions come unsorted. Files whose name before the
  // extension is not a hash are skipped.
  for (const auto& entry : fs::directory_iterator(*folder, ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !name.ends_with(bundleExtension)) continue;
    if (auto hash = Hash128::Parse(name.substr(0, name.size() - std::string_view(bundleExtension).size()))) {
      versions.push_back(*hash);
    }
  }
  return versions;
}

bool BundleCache::Remove(const std::string& address, const Hash128& hash) {
  std::string path = CachedPath(address, hash);
  if (path.empty()) return false;
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  fs::path folder = fs::path(path).parent_path();
  // Drops the address folder with its last version. The result still tells only whether the bundle
  // file was removed.
  if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
  return removed;
}

bool BundleCache::Clear() {
  std::error_code ec;
  if (root_.empty() || !fs::is_directory(root_, ec)) return false;
  bool ok = true;
  // Empties the root but keeps the folder itself. One entry that cannot be removed does not stop
  // the others.
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError) ok = false;
  }
  if (!ok) Log::Error("Cannot clear the whole bundle cache in " + root_);
  return ok;
}

std::shared_ptr<AssetBundleCreateRequest> BundleCache::LoadFromCacheOrDownload(const std::string& address,
                                                                               const Hash128& hash,
                                                                               std::optional<std::uint32_t> crc) {
  auto op = std::make_shared<AssetBundleCreateRequest>();
  std::string path = CachedPath(address, hash);
  if (path.empty()) {
    std::string reason = address.empty() ? "no address given" : "no version hash given";
    Log::Error("Cannot load asset bundle through the cache: " + reason);
    // The request is already finished when the caller gets it.
    op->Finish(false, reason);
    return op;
  }
  CacheLoad load{op, address, path, crc, downloadLimitSeconds_, downloadStallSeconds_};
  if (IsCached(address, hash)) {
    // Set before the copy is opened; LoadCopy takes it back if it has to download after all.
    op->fromCache_ = true;
    BundleCacheFlow::LoadCopy(load, true, 0.0f);
  } else {
    BundleCacheFlow::Download(load);
  }
  return op;
}

}  // namespace engine
