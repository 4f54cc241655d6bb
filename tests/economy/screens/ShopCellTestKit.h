#pragma once

#include <cstdlib>
#include <string>

#include "economy/CurrencyManager.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

// The shop's cells on the shipped pictures, with a wallet, popups, sounds and a state machine.
class ShopCellTest : public testsupport::ShippedAssetsGameTest {
 protected:
  using GameState = StatesManager::GameState;

  void SetUp() override {
    ShippedAssetsGameTest::SetUp();
    CurrencyManager::Initialize();
    PopupManager::Create();
    sound = SoundManager::Build();
    machine = engine::GameObject::Create("Core")->AddComponent<StatesManager>();
    canvas = uitest::MakeCanvas(0.0f, 0, "ShopCanvas")->gameObject();
    host->Step();
  }

  // Every rewarded video is watched to the end.
  static void VideosSucceed(bool succeed) {
    SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, succeed);
  }
  int OneShots() const { return sound->audioSource->oneShotCount(); }
  // The title and message keys of the notice popup, when it is up.
  std::string PopupKeys() const {
    NoticePopup* popup = PopupManager::instance.Get() ? PopupManager::instance->noticePopup.Get() : nullptr;
    if (!popup || !popup->IsVisible()) return "";
    return popup->title->translationKey() + " / " + popup->message->translationKey();
  }
  // Keeps a copy of a screenshot where the developer asked for one.
  void KeepScreenshot(const std::string& name) {
    if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) host->Screenshot(std::string(keep) + "/" + name);
  }

  SoundManager* sound = nullptr;
  StatesManager* machine = nullptr;
  engine::GameObject* canvas = nullptr;
};
