#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundles/Hash128.h"

namespace engine {

class AssetBundleCreateRequest;

// Bundles downloaded from an address, kept on disk per address and version hash so a version is
// fetched once. A download lands in the cache atomically (nothing is cached from a failed or cut
// transfer) and is then loaded from there. Layout: root/<address key>/<hash>.bundle, where the
// address key is made of a hash and the address's safe characters, so no address can leave root.
class BundleCache {
 public:
  explicit BundleCache(std::string rootFolder);

  const std::string& root() const { return root_; }
  // Downloads this cache starts from now on give up once they take overallSeconds in all, or
  // stallSeconds without a received byte, on the transfer clock, and keep nothing. 0 is no limit,
  // as before any call: whoever shows the wait decides how long it may be.
  void SetDownloadLimits(double overallSeconds, double stallSeconds);

  // "cached for address + hash"
  bool IsCached(const std::string& address, const Hash128& hash) const;
  // Where that version of the address lives in the cache; empty for an empty address or a zero hash.
  std::string CachedPath(const std::string& address, const Hash128& hash) const;
  std::vector<Hash128> CachedVersions(const std::string& address) const;
  // Whether something was removed.
  bool Remove(const std::string& address, const Hash128& hash);
  bool Clear();

  // Loads the cached copy, or downloads the address into the cache first. A cached copy that is
  // refused (CRC, manifest) is removed and fetched again once; a refused download is not kept.
  std::shared_ptr<AssetBundleCreateRequest> LoadFromCacheOrDownload(const std::string& address, const Hash128& hash,
                                                                    std::optional<std::uint32_t> crc = std::nullopt);

 private:
  std::string root_;
  double downloadLimitSeconds_ = 0.0;
  double downloadStallSeconds_ = 0.0;
};

}  // namespace engine
