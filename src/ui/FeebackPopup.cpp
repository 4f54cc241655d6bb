/*
 * Takes a line of text, looks for a tester command in it and closes the popup. Start registers the
 * command words and ties the send button to the field, so the button works only while there is
 * text. SendFeedback passes the text to CheckCommand, which needs both the access code and a
 * registered word before it calls Run. An exception from a command travels back to SendFeedback,
 * which logs it.
 */
#include "ui/FeebackPopup.h"

#include <array>
#include <stdexcept>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Log.h"
#include "engine/bundles/BundleCache.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "songs/AssetBundleLoader.h"
#include "ui/audio/SoundManager.h"

namespace {
using Command = FeebackPopup::Command;

void AddCoins(int amount) {
  CurrencyManager::AddCurrency(CurrencyType::Coin, amount, true, CurrencyEarnLocation::none);
  SoundManager::PlayPurchasedSfx();
}

// A negative amount takes stars away. The flag only selects the sound.
void ChangeStars(int amount, bool bonusSound) {
  // The star total never goes below 0.
  ScoresManager::AddTotalStar(amount);
  engine::PlayerPrefs::Save();
  if (bonusSound) {
    SoundManager::PlayGetBonusSfx();
  } else {
    SoundManager::PlayPurchasedSfx();
  }
}

void SetAdmin(bool on) {
  SettingManager::SetBool(SettingManager::SettingName::AdminMode, on);
  engine::PlayerPrefs::Save();
}
}  // namespace

// The command's number is the index into the names, so a new command needs its name at the
// matching position. A value outside the table comes back as digits: -1 becomes a huge unsigned
// index, fails the bound check and gives "-1".
std::string FeebackPopup::ToText(Command command) {
  static constexpr std::array<const char*, 11> names = {"adminOn",   "adminOff",    "addCoin10k",   "addCoin50k",
                                                        "addStar10", "addStar50",   "removeStar10", "removeStar50",
                                                        "crash",     "addToken100", "clearCache"};
  const auto i = static_cast<std::size_t>(command);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(command));
}

// The order of this list is the order of matching. Clearing first keeps a repeated call from
// adding the words twice.
void FeebackPopup::RegisterCommands() {
  secretCommands.clear();
  // addToken100 has no word: nothing listens for its tokens yet.
  for (Command c :
       {Command::adminOn, Command::adminOff, Command::addCoin10k, Command::addCoin50k, Command::addStar10,
        Command::addStar50, Command::removeStar10, Command::removeStar50, Command::crash, Command::clearCache}) {
    secretCommands.emplace_back(ToText(c), c);
  }
}

void FeebackPopup::Start() {
  RegisterCommands();
  if (engine::InputField* field = inputField.Get()) {
    field->onValueChanged.Add([this](const std::string&) { UpdateSendButton(); }, this);
  }
  // No change event has come yet, so the button's first state is set by hand.
  UpdateSendButton();
}

void FeebackPopup::OnDestroy() {
  // The handler captures this, so it must leave the field before the popup is destroyed.
  if (engine::InputField* field = inputField.Get()) field->onValueChanged.RemoveOwner(this);
  Popup::OnDestroy();
}

void FeebackPopup::OnAppeared() {
  Popup::OnAppeared();
  ClearInput();
}

void FeebackPopup::OnDisappeared() {
  Popup::OnDisappeared();
  ClearInput();
}

// The result of CheckCommand is not used: ordinary text closes the popup just as a command does.
// Empty text does nothing.
void FeebackPopup::SendFeedback() {
  const engine::InputField* field = inputField.Get();
  if (!field || field->text().empty()) return;
  // A failing command must not end the game: it is logged as unhandled and the popup stays open.
  try {
    CheckCommand(field->text());
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Unhandled exception: ") + error.what());
    return;
  }
  Hide();
}

bool FeebackPopup::CheckCommand(const std::string& text) const {
  const std::string code = RemoteConfig::GetStringConfig(RemoteConfig::ADMIN_CODE);
  // Every text contains an empty code; without a code no command runs.
  if (code.empty() || text.find(code) == std::string::npos) return false;
  for (const auto& [word, command] : secretCommands) {
    // The match is case-sensitive and may lie anywhere in the text, before or after the code. List
    // order decides, not text order: "adminOff adminOn" with the code runs adminOn, which is tried
    // first, and nothing else.
    if (text.find(word) == std::string::npos) continue;
    // Logged before the command runs, so a command that throws still leaves its name in the log.
    engine::Log::Info("FeebackPopup command: " + word);
    Run(command);
    return true;
  }
  return false;
}

void FeebackPopup::Run(Command command) {
  switch (command) {
    case Command::adminOn: SetAdmin(true); break;
    case Command::adminOff: SetAdmin(false); break;
    case Command::addCoin10k: AddCoins(10000); break;
    case Command::addCoin50k: AddCoins(50000); break;
    case Command::addStar10: ChangeStars(10, true); break;
    case Command::addStar50: ChangeStars(50, true); break;
    case Command::removeStar10: ChangeStars(-10, false); break;
    case Command::removeStar50: ChangeStars(-50, false); break;
    // Leaves through CheckCommand and ends in the catch of SendFeedback, which skips Hide.
    case Command::crash: throw std::runtime_error(kCrashMessage);
    case Command::addToken100: OnTokenAdded.Invoke(100); break;
    case Command::clearCache: {
      const bool cleared = AssetBundleLoader::Cache().Clear();
      engine::Log::Info(std::string("Clear asset bundle cache: ") + (cleared ? "done" : "nothing removed"));
      break;
    }
  }
}

void FeebackPopup::ClearInput() {
  if (engine::InputField* field = inputField.Get()) field->SetText("");
  // Called directly, so the button is updated even when there is no field to raise a change event.
  UpdateSendButton();
}

void FeebackPopup::UpdateSendButton() {
  const engine::InputField* field = inputField.Get();
  // Without a field the button is disabled.
  if (engine::Button* send = btnSend.Get()) send->SetInteractable(field && !field->text().empty());
}
