#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "engine/ui/RecyclingListView.h"
#include "songs/ItemBaseData.h"
#include "ui/BackPressHandler.h"

namespace engine {
class GameObject;
}  // namespace engine

enum class ItemFileType { Up = 0, File = 1, Directory = 2 };

// A row of the file browser: a folder, a chart with its audio partner, or the way up.
class ItemFileData : public ItemBaseData {
 public:
  ItemFileData(std::string filePath, ItemFileType type);

  std::string path;
  ItemFileType fileType = ItemFileType::File;
  // The audio file beside a chart, found when the folder was listed.
  std::string audioPath;
};

// The in-game picker of a local song: storage roots, folders and the charts that have an audio
// file of the same name beside them. A tapped chart is imported with that audio file.
class FileBrowser : public engine::Component, public engine::IRecyclingListViewDataSource, public IBackPressListener {
 private:
  struct State {
    engine::Ref<FileBrowser> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  static inline const std::string CURRENT_DIRECTORY = "current_directory";
  static inline const std::string kReadPermission = "android.permission.READ_EXTERNAL_STORAGE";
  static inline const std::string kRowKey = "ItemFileView";
  static constexpr float kDefaultItemSize = 172.0f;
  static constexpr int kTargetFrameRate = 60;

  // What a folder holds as rows, sorted by name with ordinal order: its visible sub-folders, then
  // the charts that have an audio partner. readable is false (and nothing listed) when the folder
  // cannot be read.
  struct Listing {
    bool readable = true;
    std::vector<std::shared_ptr<ItemFileData>> folders;
    std::vector<std::shared_ptr<ItemFileData>> files;
  };
  static Listing ListFolder(const std::string& folder, const std::vector<std::string>& dataExtensions,
                            const std::vector<std::string>& songExtensions);

  // The whole browser under the hub's canvas, hidden.
  static FileBrowser* Build(engine::GameObject* canvasParent);

  // Scene data.
  engine::Prefabs::Builder rowTemplate;
  engine::Ref<engine::GameObject> templatesContainer;
  engine::Ref<engine::RecyclingListView> listItems;
  std::vector<std::string> dataExtensions{".mid", ".midi"};
  std::vector<std::string> songExtensions{".mp3"};
  std::vector<std::shared_ptr<ItemBaseData>> listItemData;
  float itemSize = kDefaultItemSize;
  bool showRequest = false;
  std::vector<std::string> drives;
  bool showDrives = false;
  std::string currentDirectory;
  std::string androidClass = "com.dravonquil.storage.StoragePaths";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  bool WantsUpdate() const override { return false; }

  void Show();
  void Hide();
  void OnHomeClick();
  bool onBackPress();
  bool OnBackPress() override { return onBackPress(); }
  void GotoDirectory(const std::string& path);
  void LoadMIDISong(const std::string& filePath);
  void LoadLocalSong(const std::string& filePath);
  void InitData();
  void ReloadFiles();
  void OnItemSelected(const std::shared_ptr<ItemFileData>& item);

  int GetNumberOfCells(engine::RecyclingListView& list) override;
  float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

  // "FileBrowser:" + message, straight to the engine's log.
  static void Log(const std::string& message);

 private:
  void RegisterTemplate();
  void ShowParentOf(const std::string& folder);
  bool IsDrive(const std::string& path) const;

  bool templateRegistered_ = false;
};
