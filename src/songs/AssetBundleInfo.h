#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonRecord.h"

// What a content bundle carries; records and maps name a type by its member name.
enum class ContentType { LiveOpsEvent = 0, GameContents = 1, GameSplash = 2 };

std::string ToText(ContentType type);
std::optional<ContentType> ParseContentType(const std::string& name);

// The record of one content bundle, as the built-in list, the remote value and the cache hold it.
struct AssetBundleInfo {
  std::string platform;
  std::string contentType;
  std::int64_t timeStamp = 0;
  std::int32_t requiredBuild = 0;
  // An online bundle's address; an offline bundle's file name before "_" + hash.
  std::string url;
  std::string hash;
  std::uint32_t crc = 0;
  bool offline = false;

  bool IsPlatformSupported() const;
  bool IsVersionSupported() const;
  // Why the record cannot be loaded safely (empty when it can): a hash that is not 32 hex digits,
  // an offline name that is not a plain file name, an online address that is not http(s).
  std::string CheckSource() const;

  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("platform", &AssetBundleInfo::platform),
      engine::JsonField("contentType", &AssetBundleInfo::contentType),
      engine::JsonField("timeStamp", &AssetBundleInfo::timeStamp),
      engine::JsonField("requiredBuild", &AssetBundleInfo::requiredBuild),
      engine::JsonField("url", &AssetBundleInfo::url), engine::JsonField("hash", &AssetBundleInfo::hash),
      engine::JsonField("crc", &AssetBundleInfo::crc), engine::JsonField("offline", &AssetBundleInfo::offline));
};

struct ListAssetBundleInfo {
  std::vector<AssetBundleInfo> assets;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("assets", &ListAssetBundleInfo::assets));
};

// One cat skeleton a content bundle brings for a group of cats: the figure of that group takes
// this skeleton in place of the catalogue's.
struct CatSkeletonTemplate {
  int groupIndex = 0;
  std::string dataAsset;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("groupIndex", &CatSkeletonTemplate::groupIndex),
                                                     engine::JsonField("dataAsset", &CatSkeletonTemplate::dataAsset));
};
