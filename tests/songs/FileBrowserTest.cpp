#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/services/FilePickerService.h"
#include "engine/services/NativeClassService.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "platform/sdk/StandInFilePicker.h"
#include "platform/sdk/StandInStorageClass.h"
#include "songs/SongManager.h"
#include "songs/screens/FileBrowser.h"
#include "songs/screens/ItemFileView.h"
#include "support/GameTest.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/BackPressHandler.h"

namespace {

using Names = std::vector<std::string>;

void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << 'x';
}

// The browser on a canvas over two storage roots of the test's own, shown once.
class FileBrowserTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    rootA = disk.path() + "/a";
    rootB = disk.path() + "/b";
    std::filesystem::create_directories(rootA);
    std::filesystem::create_directories(rootB);
    storage.SetStoragePaths({rootA, rootB});
    engine::NativeClassService::SetBackend(&storage);
    browser = FileBrowser::Build(uitest::MakeCanvas()->gameObject());
  }
  void TearDown() override {
    engine::NativeClassService::SetBackend(nullptr);
    GameTest::TearDown();
  }

  void Open() {
    browser->Show();
    host->Step(2);
  }

  // The names the shown rows carry, top to bottom.
  Names Shown() {
    host->Step();
    Names names;
    for (engine::RecyclingListViewCell* cell : browser->listItems->activeCells()) {
      auto* row = dynamic_cast<ItemFileView*>(cell);
      names.push_back(row && row->title ? row->title->text() : "?");
    }
    return names;
  }

  // Taps the shown row with this name, as the player would.
  void Tap(const std::string& name) {
    host->Step();
    for (engine::RecyclingListViewCell* cell : browser->listItems->activeCells()) {
      auto* row = dynamic_cast<ItemFileView*>(cell);
      if (row && row->title && row->title->text() == name) {
        row->OnClick();
        return;
      }
    }
    ADD_FAILURE() << "no row " << name;
  }

  TempFolder disk;
  std::string rootA, rootB;
  platform::StandInStorageClass storage;
  FileBrowser* browser = nullptr;
};

// A chart is listed once, by its name, when an audio file of that name lies beside it (whatever the
// case of its extension); folders come first, hidden ones left out, both in ordinal order.
TEST_F(FileBrowserTest, ListsFoldersThenChartsWithTheirAudioInOrdinalOrder) {
  for (const char* file : {"song.mid", "song.mp3", "other.mid", "Beat.mid", "Beat.MP3", "readme.txt", "lone.mp3"}) {
    Touch(rootA + "/" + file);
  }
  for (const char* folder : {"zeta", "Alpha", ".cache", "beta"})
    std::filesystem::create_directories(rootA + "/" + folder);
  Touch(rootA + "/.cache/hidden.mid");
  Open();
  EXPECT_EQ(Shown(), (Names{"a", "b"})) << "no stored folder: the storage roots";
  Tap("a");
  EXPECT_EQ(Shown(), (Names{"Go Up", "Alpha", "beta", "zeta", "Beat", "song"}));
  ASSERT_EQ(browser->listItemData.size(), 6u);
  auto beat = std::dynamic_pointer_cast<ItemFileData>(browser->listItemData[4]);
  ASSERT_TRUE(beat);
  EXPECT_EQ(beat->fileType, ItemFileType::File);
  EXPECT_EQ(beat->audioPath, rootA + "/Beat.MP3");
}

// Names are cut by characters, never inside one: 40 or more become their first 40 and "...".
TEST_F(FileBrowserTest, LongNamesAreCutAfterFortyCharacters) {
  std::string e39, e40;
  for (int i = 0; i < 39; ++i) e39 += "\xC3\xA9";
  e40 = e39 + "\xC3\xA9";
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {std::string(39, 'x'), std::string(39, 'x')},
      {std::string(40, 'x'), std::string(40, 'x') + "..."},
      {std::string(55, 'x'), std::string(40, 'x') + "..."},
      {e39, e39},
      {e40 + "\xE6\x9B\xB2", e40 + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemFileView::TruncateFileName(c.name, true), c.shown);
    EXPECT_EQ(ItemFileView::TruncateFileName(c.name, false), c.shown);
  }
}

// A tapped folder is stored and shown at the next start; Up walks to the parent and, from a root,
// to the roots; a folder outside the roots goes up no further than "/" before the roots show.
TEST_F(FileBrowserTest, FoldersAreStoredAndUpEndsAtTheStorageRoots) {
  std::filesystem::create_directories(rootA + "/music/rock");
  Open();
  Tap("a");
  Tap("music");
  EXPECT_EQ(browser->currentDirectory, rootA + "/music");
  EXPECT_EQ(engine::PlayerPrefs::GetString(FileBrowser::CURRENT_DIRECTORY), rootA + "/music");
  Tap("Go Up");
  EXPECT_EQ(browser->currentDirectory, rootA);
  EXPECT_EQ(engine::PlayerPrefs::GetString(FileBrowser::CURRENT_DIRECTORY), rootA + "/music") << "Up stores nothing";
  Tap("Go Up");
  EXPECT_EQ(Shown(), (Names{"a", "b"}));

  browser->GotoDirectory("/");
  Tap("Go Up");
  EXPECT_EQ(Shown(), (Names{"a", "b"}));

  // A relaunch opens the stored folder; one that is gone shows the roots.
  browser->InitData();
  EXPECT_EQ(browser->currentDirectory, rootA + "/music");
  EXPECT_EQ(Shown(), (Names{"Go Up", "rock"}));
  std::filesystem::remove_all(rootA + "/music");
  browser->InitData();
  EXPECT_EQ(Shown(), (Names{"a", "b"}));
}

// A folder that cannot be read shows the way up and says why; failing roots keep the last ones.
TEST_F(FileBrowserTest, AnUnreadableFolderShowsUpAndFailedRootsKeepTheLastOnes) {
  Open();
  browser->GotoDirectory(rootA + "/gone");
  EXPECT_EQ(Shown(), (Names{"Go Up"}));
  EXPECT_TRUE(host->log().Contains("FileBrowser:can not read folder:" + rootA + "/gone"));
  Tap("Go Up");
  EXPECT_EQ(browser->currentDirectory, rootA);

  storage.SetStoragePathsFail(true);
  browser->InitData();
  EXPECT_TRUE(host->log().Contains("FileBrowser:getPaths error:"));
  EXPECT_EQ(browser->drives, (Names{rootA, rootB}));
}

// A tapped chart is imported with the audio file found beside it and the browser closes; the same
// chart again gives the same song.
TEST_F(FileBrowserTest, ATappedChartImportsWithItsAudioAndTwiceGivesTheSameSong) {
  Touch(rootB + "/My Song.mid");
  Touch(rootB + "/My Song.MP3");
  std::vector<SongRef> imported;
  SongManager::onSongImported.Add([&](const SongRef& song) { imported.push_back(song); });
  Open();
  Tap("b");
  Tap("My Song");
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_FALSE(browser->gameObject()->activeSelf());
  EXPECT_EQ(imported[0]->id, "My_Song_imported");
  EXPECT_EQ(imported[0]->name, "My Song #");
  EXPECT_EQ(imported[0]->fileData, rootB + "/My Song.mid");
  EXPECT_EQ(imported[0]->fileAudio, rootB + "/My Song.MP3");
  EXPECT_EQ(imported[0]->unlockType, "Free");

  Open();
  EXPECT_EQ(browser->currentDirectory, rootB) << "a later show keeps the folder";
  Tap("My Song");
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported[1], imported[0]);
}

// The back key closes the browser.
TEST_F(FileBrowserTest, TheBackKeyClosesTheBrowser) {
  Open();
  ASSERT_TRUE(BackPressHandler::Contains(browser));
  EXPECT_TRUE(browser->OnBackPress());
  EXPECT_FALSE(browser->gameObject()->activeSelf());
  EXPECT_FALSE(BackPressHandler::Contains(browser));
}

// A storage class that refuses the read permission until told otherwise.
class Refusing : public engine::NativeClassBackend {
 public:
  engine::NativeCallResult CallStatic(const std::string&, const std::string&,
                                      const std::vector<std::string>&) override {
    return {true, {"/"}, {}};
  }
  bool HasPermission(const std::string&) override { return granted; }
  void RequestPermission(const std::string&) override { ++requests; }
  bool granted = false;
  int requests = 0;
};

// Without the permission the browser asks once and lists nothing; regaining focus checks again:
// still refused, it explains and does not ask again; granted, it lists the roots.
TEST_F(FileBrowserTest, TheReadPermissionIsAskedOnceAndCheckedOnFocus) {
  for (const bool grantLater : {false, true}) {
    SCOPED_TRACE(grantLater ? "granted later" : "refused");
    Relaunch();
    Refusing refusing;
    engine::NativeClassService::SetBackend(&refusing);
    browser = FileBrowser::Build(uitest::MakeCanvas()->gameObject());
    Open();
    EXPECT_EQ(refusing.requests, 1);
    EXPECT_TRUE(browser->showRequest);
    EXPECT_TRUE(browser->listItemData.empty());
    refusing.granted = grantLater;
    browser->OnApplicationFocus(true);
    EXPECT_FALSE(browser->showRequest);
    EXPECT_EQ(host->log().Contains("FileBrowser:Show dialog exlanation"), !grantLater);
    EXPECT_EQ(browser->listItemData.size(), grantLater ? 1u : 0u);
    browser->OnApplicationFocus(true);
    EXPECT_EQ(refusing.requests, 1);
    engine::NativeClassService::SetBackend(nullptr);
  }
}

// The device picker's files go to the catalogue as the hub sends them: a chart with its MP3 is one
// free song; a chart alone is refused with the error popup.
TEST_F(FileBrowserTest, ThePickerImportsAChartAndItsMp3AsOneFreeSong) {
  platform::StandInFilePicker picker;
  engine::FilePickerService::SetBackend(&picker);
  std::vector<std::string> errors;
  SongManager::hooks->showErrorWithoutTranslation = [&](const std::string& title, const std::string& message) {
    errors.push_back(title + "/" + message);
  };
  std::vector<SongRef> imported;
  SongManager::onSongImported.Add([&](const SongRef& song) { imported.push_back(song); });
  const auto pick = [&](std::vector<std::string> paths) {
    picker.QueuePick(std::move(paths));
    engine::FilePickerService::PickFiles({"audio/midi", "audio/mpeg"}, [](std::vector<std::string> picked) {
      if (!picked.empty()) SongManager::ImportSong(picked);
    });
    host->Step(2);
  };
  pick({rootA + "/a.mid", rootA + "/a.mp3"});
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0]->id, "a_imported");
  EXPECT_EQ(imported[0]->name, "a #");
  EXPECT_EQ(imported[0]->unlockType, "Free");
  EXPECT_EQ(imported[0]->fileAudio, rootA + "/a.mp3");
  EXPECT_TRUE(errors.empty());

  pick({rootA + "/b.mid"});
  EXPECT_EQ(imported.size(), 1u);
  EXPECT_EQ(errors, std::vector<std::string>{"Invalid File/Please select both midi and mp3 file"});
  engine::FilePickerService::SetBackend(nullptr);
}

}  // namespace
