/*
 * Turns the bytes of sprite, audio and prefab assets into engine objects and registers a loader
 * and a releaser for each of the three types. A loader refuses content by throwing, so the message
 * reaches whoever called it. Sprites take a detour through the disk: the PNG is stored in a cache
 * folder under a name computed from its bytes, and the sprite keeps that file's path as its
 * texture. Store and Owns share this naming scheme, so ContentName and IsContentName must change
 * together.
 */
#include "engine/bundles/BuiltInBundleLoaders.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioClip.h"
#include "engine/bundles/BundleAssetLoaders.h"
#include "engine/io/Files.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

constexpr const char* kFolderName = "BundleSprites";
constexpr size_t kHashDigits = 16;

// PNG stores integers with the highest byte first: 00 00 01 00 gives 256. The cast through
// unsigned char keeps bytes of 0x80 and above from being sign-extended into the higher bits. The
// caller makes sure that at + 3 lies inside the string.
std::uint32_t BigEndian32(const std::string& b, size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Width and height from the PNG header; nothing when the bytes are not a PNG picture.
std::optional<Vector2> PngSize(const std::string& bytes) {
  static const char signature[] = "\x89PNG\r\n\x1a\n";
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of "IHDR", then
  // width at 16 and height at 20. The size test comes first so that the later reads stay in range.
  if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
  // Sides of 1 to 65536 pixels pass, both ends included.
  if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return std::nullopt;
  return Vector2{static_cast<float>(w), static_cast<float>(h)};
}

// FNV-1a over the bytes, written as 16 padded hex digits, followed by the byte count. Equal
// pictures share one file, and two pictures whose hashes collide still get different names if
// their lengths differ.
std::string ContentName(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char* digits = "0123456789abcdef";
  std::string name(kHashDigits, '0');
  for (size_t i = 0; i < kHashDigits; ++i) name[kHashDigits - 1 - i] = digits[(hash >> (4 * i)) & 0xF];
  return name + "-" + std::to_string(bytes.size()) + ".png";
}

// <16 lower-case hex digits>-<byte count>.png, as ContentName writes it.
bool IsContentName(const std::string& name) {
  // The shortest name has 22 characters: 16 digits, the dash, one digit of the count and ".png".
  // The size test also keeps the index of the dash in range.
  if (name.size() < kHashDigits + 6 || name[kHashDigits] != '-' || !name.ends_with(".png")) return false;
  for (size_t i = 0; i < kHashDigits; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  for (size_t i = kHashDigits + 1; i < name.size() - 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

std::shared_ptr<Sprite> LoadSprite(const BundleAssetData& d) {
  auto size = PngSize(d.bytes);
  if (!size) throw std::runtime_error("not a PNG picture");
  // The size was read first, so bytes that are not a PNG never reach the cache folder.
  auto file = BundleSpriteCache::Store(d.bytes);
  if (!file) throw std::runtime_error("cannot write the picture to the cache");
  auto sprite = std::make_shared<Sprite>();
  sprite->name = d.name;
  sprite->texture = *file;
  sprite->rect = {0, 0, size->x, size->y};
  return sprite;
}

std::shared_ptr<AudioClip> LoadAudio(const BundleAssetData& d) {
  std::string error;
  auto clip = AudioClip::LoadFromMemory(d.name, std::vector<unsigned char>(d.bytes.begin(), d.bytes.end()),
                                        AudioFileType::Auto, &error);
  if (!clip) throw std::runtime_error(error.empty() ? "cannot decode the audio" : error);
  return clip;
}

std::string Trim(const std::string& s) {
  const char* space = " \t\r\n";
  size_t a = s.find_first_not_of(space);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(space) - a + 1);
}

std::shared_ptr<BundlePrefab> LoadPrefab(const BundleAssetData& d) {
  std::string path = Trim(d.bytes);
  // After trimming, a leading brace selects the JSON form; parse throws on bad JSON. Other text is
  // the path itself, so "  UI/Menu\n" becomes "UI/Menu".
  if (path.starts_with("{")) {
    nlohmann::json j = nlohmann::json::parse(path);
    auto it = j.find("prefab");
    if (it == j.end() || !it->is_string()) throw std::runtime_error("no \"prefab\" path in the reference");
    path = it->get<std::string>();
  }
  if (path.empty()) throw std::runtime_error("the reference names no prefab");
  // Checked at load time, so the template must be registered with Prefabs before the asset is
  // loaded.
  if (!Prefabs::Has(path)) throw std::runtime_error("no prefab is registered at '" + path + "'");
  return std::make_shared<BundlePrefab>(BundlePrefab{d.name, path});
}

}  // namespace

GameObject* BundlePrefab::Instantiate(GameObject* parent) const {
  // The releaser clears the path, so an empty one marks a prefab whose bundle let it go while
  // someone still held the pointer.
  if (path.empty()) {
    Log::Error("Cannot instantiate prefab asset " + name + ": its bundle was unloaded");
    return nullptr;
  }
  return Prefabs::Instantiate(path, parent);
}

GameObject* BundlePrefab::Instantiate(GameObject* parent, const std::string& objectName) const {
  GameObject* g = Instantiate(parent);
  if (g) g->SetName(objectName);
  return g;
}

std::string BundleSpriteCache::Folder() {
  return Paths::temporaryCachePath() + "/" + kFolderName;
}

std::optional<std::string> BundleSpriteCache::Store(const std::string& pngBytes) {
  const std::string folder = Folder();
  if (!Files::FolderExists(folder) && !Files::MakeFolder(folder)) {
    Log::Error("Cannot make the bundle picture cache " + folder);
    return std::nullopt;
  }
  std::string path = folder + "/" + ContentName(pngBytes);
  // Same name, same bytes: a picture already written is reused.
  if (Files::FileSize(path) == pngBytes.size()) return path;
  if (!Files::WriteAtomic(path, pngBytes.data(), pngBytes.size())) {
    Log::Error("Cannot write the bundle picture " + path);
    return std::nullopt;
  }
  return path;
}

// Judges the path by its text alone and does not look whether the file exists.
bool BundleSpriteCache::Owns(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  fs::path p(path);
  if (!p.is_absolute()) return false;
  // Dot parts are refused before lexically_normal below, which would otherwise fold them away and
  // let such a path match.
  for (const auto& part : p) {
    if (part == ".." || part == ".") return false;
  }
  if (!IsContentName(p.filename().string())) return false;
  return p.parent_path().lexically_normal() == fs::path(Folder()).lexically_normal();
}

void RegisterBuiltInBundleLoaders() {
  // The releasers empty the object in place, because holders may still share it. For a sprite only
  // the path and rect go; the picture file stays in the cache folder.
  BundleAssetLoaders::Register<Sprite>("sprite", LoadSprite, [](Sprite& s) {
    s.texture.clear();
    s.rect = {};
  });
  BundleAssetLoaders::Register<AudioClip>("audio", LoadAudio, [](AudioClip& c) { c.UnloadAudioData(); });
  BundleAssetLoaders::Register<BundlePrefab>("prefab", LoadPrefab, [](BundlePrefab& p) { p.path.clear(); });
}

}  // namespace engine
