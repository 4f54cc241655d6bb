/*
 * Turns storage folders into rows of a recycling list and imports a tapped chart together with the
 * audio file of the same name. Start, or the return of focus after a permission request, leads to
 * InitData, which fills the roots and picks the first view. From then on a move sets
 * currentDirectory or showDrives and calls ReloadFiles, which rebuilds listItemData and reloads
 * the list. The list then asks for cells, whose taps come back through OnItemSelected. The folder
 * scan is static and keeps no state, so display and import pair files by the same rule.
 */
#include "songs/screens/FileBrowser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/io/Files.h"
#include "engine/services/NativeClassService.h"
#include "engine/storage/PlayerPrefs.h"
#include "songs/SongManager.h"
#include "songs/screens/ItemFileView.h"

namespace {

std::string LowerAscii(std::string text) {
  // std::tolower is undefined for negative values, and bytes of non-ASCII names can be negative
  // where char is signed, hence the unsigned char step.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Extensions are matched without regard to case: "song.MP3" is the partner of "song.mid".
bool HasExtension(const std::string& extension, const std::vector<std::string>& extensions) {
  const std::string lower = LowerAscii(extension);
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return LowerAscii(e) == lower; });
}

// "/a/b/" as "/a/b"; "/" stays.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

const char* TypeName(ItemFileType type) {
  switch (type) {
    case ItemFileType::Up: return "Up";
    case ItemFileType::File: return "File";
    case ItemFileType::Directory: return "Directory";
  }
  return "Unknown";
}

// The name is kept beside the full path as the sort key and as the source of the stem that pairs a
// chart with its audio.
struct Entry {
  std::string name;
  std::string path;
};

void SortByName(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

}  // namespace

// The id is copied from path, not from filePath, which has already been moved from. An Up row is
// made with an empty path and so has an empty id.
ItemFileData::ItemFileData(std::string filePath, ItemFileType type) : path(std::move(filePath)), fileType(type) {
  itemType = ListItemType::File;
  id = path;
}

// Collects folders, charts and audio in one pass and pairs them afterwards. Directory order is
// unspecified, so "song.mid" may turn up before "song.mp3" and can't be judged until the whole
// folder has been seen.
FileBrowser::Listing FileBrowser::ListFolder(const std::string& folder, const std::vector<std::string>& dataExtensions,
                                             const std::vector<std::string>& songExtensions) {
  namespace fs = std::filesystem;
  Listing listing;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    listing.readable = false;
    return listing;
  }
  std::vector<Entry> folders;
  std::vector<Entry> charts;
  // Name without extension to the audio file of that name.
  std::unordered_map<std::string, std::string> audio;
  // An iterator that reports an error becomes the end iterator, so the loop can finish without
  // reaching the check inside it. That is why ec is tested once more after the loop.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *it;
    std::string name = entry.path().filename().string();
    // Type queries get their own error code: one entry that can't be examined answers false to
    // both questions and is skipped, without marking the whole folder unreadable.
    std::error_code typeError;
    if (entry.is_directory(typeError)) {
      // Hidden folders are those whose own name starts with a dot, wherever they lie.
      if (!name.empty() && name.front() != '.') folders.push_back({name, entry.path().string()});
      // Folders end here even with a chart's extension, so a folder named "x.mid" is never listed
      // as a chart.
      continue;
    }
    if (!entry.is_regular_file(typeError)) continue;
    const std::string extension = engine::Files::Extension(name);
    // Charts are tested first, so an extension present in both lists counts as a chart.
    if (HasExtension(extension, dataExtensions)) {
      charts.push_back({name, entry.path().string()});
    } else if (HasExtension(extension, songExtensions)) {
      // "song.mp3" has 8 characters, less 4 for ".mp3", which leaves "song". The stem keeps its
      // case, so "Song.mp3" is no partner for "song.mid" although the extensions ignore case.
      const std::string stem = name.substr(0, name.size() - extension.size());
      // Of two partners the first by name wins, so a listing always imports the same file.
      auto [at, added] = audio.emplace(stem, entry.path().string());
      // emplace leaves an existing entry alone, so the smaller path is put in by hand. With
      // "song.mp3" and "song.MP3" the second wins, because 'M' sorts before 'm'.
      if (!added && entry.path().string() < at->second) at->second = entry.path().string();
    }
  }
  if (ec) listing.readable = false;
  SortByName(folders);
  SortByName(charts);
  listing.folders.reserve(folders.size());
  for (Entry& f : folders)
    listing.folders.push_back(std::make_shared<ItemFileData>(std::move(f.path), ItemFileType::Directory));
  for (Entry& c : charts) {
    const std::string stem = c.name.substr(0, c.name.size() - engine::Files::Extension(c.name).size());
    // The lookup doesn't use up the audio file: "song.mid" and "song.midi" both get "song.mp3". A
    // chart without a partner is left out of the listing.
    auto partner = audio.find(stem);
    if (partner == audio.end()) continue;
    auto row = std::make_shared<ItemFileData>(std::move(c.path), ItemFileType::File);
    row->audioPath = partner->second;
    listing.files.push_back(std::move(row));
  }
  return listing;
}

void FileBrowser::Log(const std::string& message) {
  engine::Log::Debug("FileBrowser:" + message);
}

void FileBrowser::Awake() {
  // Build may already have stored this very browser as the instance, so only a different one
  // counts as a second.
  if (instance && instance.Get() != this) {
    engine::Log::Error("FileBrowser:a second file browser removes itself");
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<FileBrowser>(this);
  if (engine::GameObject* container = templatesContainer.Get()) container->SetActive(false);
}

void FileBrowser::Start() {
  // A browser that isn't the instance stops here, before it could request the permission or read
  // the storage.
  if (instance.Get() != this) return;
  Log("Start");
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  if (engine::NativeClassService::HasPermission(kReadPermission)) {
    InitData();
  } else {
    engine::NativeClassService::RequestPermission(kReadPermission);
    // The answer isn't awaited here. The flag makes the next gain of focus check the permission.
    showRequest = true;
  }
}

void FileBrowser::OnDestroy() {
  // Only the holder clears the instance, so a second browser being removed leaves the first one
  // reachable.
  if (instance.Get() == this) instance.Reset();
}

void FileBrowser::OnEnable() {
  BackPressHandler::AddListener(this);
}

void FileBrowser::OnDisable() {
  BackPressHandler::RemoveListener(this);
}

void FileBrowser::OnApplicationFocus(bool focused) {
  if (!focused) return;
  Log(std::string("checkPermission: showRequest=") + (showRequest ? "True" : "False"));
  if (!showRequest) return;
  // Cleared before the check, so one request leads to one check. Later focus changes return early
  // and don't run InitData again, which would reset the folder being viewed.
  showRequest = false;
  if (engine::NativeClassService::HasPermission(kReadPermission)) {
    InitData();
  } else {
    Log("Show dialog exlanation");
  }
}

void FileBrowser::Show() {
  gameObject()->SetActive(true);
}

void FileBrowser::Hide() {
  gameObject()->SetActive(false);
}

void FileBrowser::OnHomeClick() {
  // A one-time request: ReloadFiles clears it after showing the roots, and currentDirectory keeps
  // its value.
  showDrives = true;
  ReloadFiles();
}

bool FileBrowser::onBackPress() {
  Hide();
  return true;
}

// Unlike a tap on a folder row, this doesn't store the folder in PlayerPrefs.
void FileBrowser::GotoDirectory(const std::string& path) {
  currentDirectory = path;
  ReloadFiles();
}

// Failure to get the roots isn't fatal: drives keeps what it had, and a stored folder that still
// exists can be opened all the same.
void FileBrowser::InitData() {
  engine::Log::Error("FileBrowser:File Browser:InitData");
  Log("getPaths");
  const engine::NativeCallResult roots = engine::NativeClassService::CallStatic(androidClass, "getStoragePaths");
  if (!roots.ok) {
    Log("getPaths error:" + roots.error);
  } else if (roots.values.empty()) {
    Log("getPaths error:no storage roots");
  } else {
    drives = roots.values;
  }
  currentDirectory = engine::PlayerPrefs::GetString(CURRENT_DIRECTORY);
  // The roots are shown when no folder is stored or when the stored one is gone, for example after
  // its storage was removed.
  showDrives = currentDirectory.empty() || !engine::Files::FolderExists(currentDirectory);
  ReloadFiles();
}

void FileBrowser::ReloadFiles() {
  listItemData.clear();
  if (showDrives) {
    showDrives = false;
    for (const std::string& drive : drives) {
      listItemData.push_back(std::make_shared<ItemFileData>(drive, ItemFileType::Directory));
    }
  } else {
    // Added before the scan, so a folder that can't be read still offers a way out. The roots view
    // has no such row.
    listItemData.push_back(std::make_shared<ItemFileData>("", ItemFileType::Up));
    Listing listing = ListFolder(currentDirectory, dataExtensions, songExtensions);
    Log("open folder:" + currentDirectory);
    if (!listing.readable) engine::Log::Error("FileBrowser:can not read folder:" + currentDirectory);
    for (auto& folder : listing.folders) listItemData.push_back(std::move(folder));
    for (auto& file : listing.files) {
      Log("add mp3:" + file->path);
      listItemData.push_back(std::move(file));
    }
  }
  if (engine::RecyclingListView* list = listItems.Get()) {
    // The template must be known before the reload, since GetCellView asks the list for cells by
    // kRowKey.
    RegisterTemplate();
    if (list->dataSource() != this) list->SetDataSource(this);
    list->ReloadData(0.0f);
  }
}

bool FileBrowser::IsDrive(const std::string& path) const {
  // Both sides lose their trailing slashes, so a root given as "/a/b/" matches the folder "/a/b".
  const std::string plain = WithoutTrailingSlash(path);
  return std::any_of(drives.begin(), drives.end(),
                     [&](const std::string& drive) { return WithoutTrailingSlash(drive) == plain; });
}

void FileBrowser::ShowParentOf(const std::string& folder) {
  const std::string plain = WithoutTrailingSlash(folder);
  // "/" gets an empty parent by hand, which sends it to the roots view below.
  const std::string parent = plain == "/" ? std::string() : engine::Files::Parent(plain);
  if (IsDrive(folder) || parent.empty() || parent == plain) {
    // A stored folder outside the roots has no way further up than "/": the roots are the top.
    if (!IsDrive(folder)) Log("no folder above " + folder + "; showing the storage roots");
    showDrives = true;
  } else {
    // Going up isn't stored; PlayerPrefs keeps the last folder opened by a tap.
    currentDirectory = parent;
  }
  ReloadFiles();
}

void FileBrowser::OnItemSelected(const std::shared_ptr<ItemFileData>& item) {
  if (!item) return;
  Log(std::string("onItemSelected:") + TypeName(item->fileType));
  switch (item->fileType) {
    case ItemFileType::Up: ShowParentOf(currentDirectory); break;
    case ItemFileType::File:
      Log("onItemSelected:" + item->path);
      LoadLocalSong(item->path);
      break;
    case ItemFileType::Directory:
      currentDirectory = item->path;
      // This clears listItemData, yet item->path is read afterwards, so the caller must hold its
      // own share of the row. The callback set in GetCellView does, by taking the pointer by
      // value.
      ReloadFiles();
      engine::PlayerPrefs::SetString(CURRENT_DIRECTORY, item->path);
      engine::PlayerPrefs::Save();
      break;
  }
}

void FileBrowser::LoadMIDISong(const std::string& filePath) {
  // The audio is the partner the listing found, whatever the case of its extension.
  const Listing listing = ListFolder(engine::Files::Parent(filePath), dataExtensions, songExtensions);
  // Paths are compared exactly, so filePath must be spelled as ListFolder spells it. If the chart
  // or its audio has vanished since the listing, nothing is imported and the browser stays open.
  auto row = std::find_if(listing.files.begin(), listing.files.end(),
                          [&](const std::shared_ptr<ItemFileData>& f) { return f->path == filePath; });
  if (row == listing.files.end()) {
    engine::Log::Error("FileBrowser:no audio file beside " + filePath + "; nothing is imported");
    return;
  }
  SongManager::ImportSong(filePath, (*row)->audioPath);
  Hide();
}

void FileBrowser::LoadLocalSong(const std::string& filePath) {
  if (engine::Application::platform() == "Android") {
    // Asked as the phone's import always has; the answers are not used.
    for (const char* method : {"extracArtwork", "getTitle", "getArtist"}) {
      engine::NativeClassService::CallStatic(androidClass, method, {filePath});
    }
  }
  LoadMIDISong(filePath);
}

void FileBrowser::RegisterTemplate() {
  engine::RecyclingListView* list = listItems.Get();
  // ReloadFiles calls this on each reload; the flag keeps the registration to one per browser.
  if (!list || templateRegistered_) return;
  templateRegistered_ = true;
  list->RegisterTemplate(kRowKey, [this](engine::GameObject* parent) -> engine::RecyclingListViewCell* {
    engine::GameObject* made = rowTemplate ? rowTemplate(parent) : nullptr;
    auto* cell = made ? made->GetComponent<ItemFileView>() : nullptr;
    if (!cell) {
      engine::Log::Error("FileBrowser:no row template");
      // An object made without an ItemFileView can't serve as a cell and is destroyed, so it
      // doesn't linger under its parent.
      if (made) engine::GameObject::Destroy(made);
    }
    return cell;
  });
}

int FileBrowser::GetNumberOfCells(engine::RecyclingListView&) {
  return static_cast<int>(listItemData.size());
}

float FileBrowser::GetCellViewSize(engine::RecyclingListView&, int) {
  return itemSize;
}

engine::RecyclingListViewCell* FileBrowser::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
  if (dataIndex < 0 || dataIndex >= static_cast<int>(listItemData.size())) return nullptr;
  auto* row = dynamic_cast<ItemFileView*>(list.GetCellView(kRowKey));
  if (!row) return nullptr;
  row->gameObject()->SetActive(true);
  row->SetData(listItemData[static_cast<std::size_t>(dataIndex)]);
  // The callback holds a Ref and checks it at the tap, so a cell that outlives the browser does
  // nothing.
  engine::Ref<FileBrowser> self(this);
  row->onItemSelected = [self](std::shared_ptr<ItemFileData> item) {
    if (FileBrowser* browser = self.Get()) browser->OnItemSelected(item);
  };
  return row;
}
