/*
 * Holds the player's wallets in maps that are loaded from PlayerPrefs on first use, and shows one
 * of them in each enabled widget. Earning and spending change the maps, write them to the prefs
 * and then raise onValueUpdate, which reaches a widget through the handler it adds in OnEnable.
 * The widget ignores other currencies, sets its number text and starts a routine that rebuilds the
 * layouts around it.
 */
#include "economy/CurrencyManager.h"

#include <algorithm>
#include <limits>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"

namespace {

// Initialize loads the currencies listed here, so a new one must be added for its stored amount to
// be read.
constexpr CurrencyType kAllCurrencies[] = {CurrencyType::Coin};

void RebuildLayoutOf(const engine::Component* component) {
  if (!component) return;
  if (auto* rect = component->gameObject()->GetTransform<engine::RectTransform>()) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
}

// The references are passed by value so that they live in the coroutine frame across the waits.
// The number is rebuilt first, the widget a frame later and the group a frame after that, so each
// can use the sizes settled before it.
engine::Routine RefreshLayoutRoutine(engine::Ref<engine::Text> number, engine::Ref<CurrencyManager> widget,
                                     engine::Ref<engine::LayoutGroup> group) {
  RebuildLayoutOf(number.Get());
  co_await engine::NextFrame();
  RebuildLayoutOf(widget.Get());
  if (!group) co_return;
  co_await engine::NextFrame();
  RebuildLayoutOf(group.Get());
}

}  // namespace

std::string ToText(CurrencyType type) {
  // This name is also part of the PlayerPrefs keys, so changing it would cut players off from
  // their stored wallets.
  return type == CurrencyType::Coin ? "Coin" : std::to_string(static_cast<int>(type));
}

std::string ToText(CurrencyActivity activity) {
  switch (activity) {
    case CurrencyActivity::None: return "None";
    case CurrencyActivity::Income: return "Income";
    case CurrencyActivity::Outcome: return "Outcome";
  }
  // Initialize casts a stored int to this enum, so a value without an enumerator prints as its
  // number.
  return std::to_string(static_cast<int>(activity));
}

std::string ToText(CurrencyEarnLocation location) {
  switch (location) {
    case CurrencyEarnLocation::none: return "none";
    case CurrencyEarnLocation::command: return "command";
    case CurrencyEarnLocation::song_finish: return "song_finish";
    case CurrencyEarnLocation::daily_reward_free: return "daily_reward_free";
    case CurrencyEarnLocation::double_coin: return "double_coin";
    case CurrencyEarnLocation::high_score: return "high_score";
  }
  return std::to_string(static_cast<int>(location));
}

std::string ToText(CurrencySpendLocation location) {
  switch (location) {
    case CurrencySpendLocation::none: return "none";
    case CurrencySpendLocation::command: return "command";
    case CurrencySpendLocation::character_unlock: return "character_unlock";
    case CurrencySpendLocation::food_unlock: return "food_unlock";
    case CurrencySpendLocation::song_unlock: return "song_unlock";
    case CurrencySpendLocation::building_character_unlock: return "building_character_unlock";
    case CurrencySpendLocation::building_furniture_unlock: return "building_furniture_unlock";
  }
  return std::to_string(static_cast<int>(location));
}

void CurrencyManager::Initialize() {
  // Makes the call cheap enough for the accessors to repeat it; Reload clears the flag to force a
  // fresh read.
  if (isInitialized) return;
  _currencyData.clear();
  _activities.clear();
  _cycleData.clear();
  for (CurrencyType type : kAllCurrencies) {
    const std::string name = ToText(type);
    const int stored = engine::PlayerPrefs::GetInt(KEY_CURRENCY + name, 0);
    // No earn or spend makes a wallet negative, so a negative one was edited or damaged.
    if (stored < 0) {
      engine::Log::Error(engine::Format("Stored {0} wallet {1} is negative; starting it at 0", name, stored));
      // Mended in the store too, so the next write repairs the file and later launches start clean.
      engine::PlayerPrefs::SetInt(KEY_CURRENCY + name, 0);
    }
    _currencyData[type] = std::max(stored, 0);
    _activities[type] = static_cast<CurrencyActivity>(engine::PlayerPrefs::GetInt(KEY_CURRENCY_ACTIVITY + name, 0));
    _cycleData[type] = engine::PlayerPrefs::GetInt(KEY_CURRENCY_CYCLE + name, 0);
  }
  isInitialized = true;
  GameSystem::LogCheckpoint("CurrencyManager.Initialize");
}

void CurrencyManager::Reload() {
  isInitialized = false;
  Initialize();
  UpdateAll();
}

int CurrencyManager::GetCurrencyValue(CurrencyType currencyType) {
  Initialize();
  return _currencyData[currencyType];
}

CurrencyActivity CurrencyManager::GetActivity(CurrencyType currencyType) {
  Initialize();
  return _activities[currencyType];
}

int CurrencyManager::GetCycle(CurrencyType currencyType) {
  Initialize();
  return _cycleData[currencyType];
}

// Returns whether the amount was credited; a refusal changes nothing. The map and prefs are
// written before listeners run, so a listener that reads the wallet sees the new value. With
// saveNow false the prefs are set but not saved here.
bool CurrencyManager::AddCurrency(CurrencyType currencyType, int amount, bool update, CurrencyEarnLocation earnLocation,
                                  bool saveNow) {
  Initialize();
  if (amount <= 0) {
    // A run that scored nothing pays nothing; only a negative amount is a caller's fault.
    GameSystem::Log(engine::Format("AddCurrency refused: amount {0} at {1}", amount, ToText(earnLocation)),
                    amount < 0 ? LogLevel::Error : LogLevel::Debug);
    return false;
  }
  const int before = _currencyData[currencyType];
  // Subtracting from the limit keeps the test itself from overflowing: for an amount of 100, a
  // wallet above 2147483547 is refused.
  if (before > std::numeric_limits<int>::max() - amount) {
    GameSystem::Log(engine::Format("AddCurrency refused: {0} more on {1} would overflow", amount, before),
                    LogLevel::Error);
    return false;
  }
  _currencyData[currencyType] = before + amount;
  const int after = _currencyData[currencyType];
  // Counts turns to income, so it must run before the activity is overwritten. From a fresh
  // wallet, earn, earn, spend, earn ends at cycle 2.
  if (_activities[currencyType] != CurrencyActivity::Income) ++_cycleData[currencyType];
  _activities[currencyType] = CurrencyActivity::Income;
  if (saveNow) {
    Save(currencyType);
  } else {
    Stage(currencyType);
  }
  if (update) onValueUpdate.Invoke(currencyType, after);
  if (currencyType == CurrencyType::Coin) {
    AnalyticsManager::LogCoinEarn(amount, earnLocation, before, after, _cycleData[currencyType]);
  } else {
    GameSystem::Log("LogEvent for currency earn not coin here?", LogLevel::Error);
  }
  return true;
}

// Too small a wallet is an ordinary refusal and returns false without a log. An amount of 0 goes
// through: it marks the activity as Outcome, saves and notifies.
bool CurrencyManager::SpendCoin(int amount, const std::string& itemID, CurrencySpendLocation spendLocation) {
  Initialize();
  constexpr CurrencyType coin = CurrencyType::Coin;
  if (amount < 0) {
    GameSystem::Log(engine::Format("SpendCoin refused: negative amount {0} for {1}", amount, itemID), LogLevel::Error);
    return false;
  }
  const int before = _currencyData[coin];
  if (before < amount) return false;
  _currencyData[coin] = before - amount;
  const int after = _currencyData[coin];
  _activities[coin] = CurrencyActivity::Outcome;
  Save(coin);
  onValueUpdate.Invoke(coin, after);
  AnalyticsManager::LogCoinSpend(amount, itemID, spendLocation, before, after, _cycleData[coin]);
  return true;
}

void CurrencyManager::Save(CurrencyType currencyType) {
  Stage(currencyType);
  engine::PlayerPrefs::Save();
}

// Writes amount, activity and cycle together, under the keys Initialize reads, so that a later
// load finds values that match.
void CurrencyManager::Stage(CurrencyType currencyType) {
  const std::string name = ToText(currencyType);
  engine::PlayerPrefs::SetInt(KEY_CURRENCY + name, _currencyData[currencyType]);
  engine::PlayerPrefs::SetInt(KEY_CURRENCY_ACTIVITY + name, static_cast<int>(_activities[currencyType]));
  engine::PlayerPrefs::SetInt(KEY_CURRENCY_CYCLE + name, _cycleData[currencyType]);
}

void CurrencyManager::UpdateAll() {
  Initialize();
  for (const auto& [type, value] : _currencyData) onValueUpdate.Invoke(type, value);
}

void CurrencyManager::UpdateCurrency(CurrencyType currencyType) {
  onValueUpdate.Invoke(currencyType, GetCurrencyValue(currencyType));
}

std::string CurrencyManager::FormatN0(int value) {
  const bool negative = value < 0;
  // Widened before the negation, because negating the smallest int would overflow.
  std::string digits = std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where a multiple of three digits remains: for 1234567, n is 7 and commas
    // fall at i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<size_t>(i)];
  }
  return negative ? "-" + out : out;
}

void CurrencyManager::OnEnable() {
  valueHandle_ = onValueUpdate.Add([this](CurrencyType currency, int value) { UpdateValue(currency, value); });
  // The handler brings only later changes, so the present value is set by hand, including any
  // change made while the widget was disabled.
  SetValue(GetCurrencyValue(type));
}

void CurrencyManager::OnDisable() {
  // The handler captures this, so it must not outlast the enabled widget.
  onValueUpdate.Remove(valueHandle_);
  valueHandle_ = 0;
}

void CurrencyManager::UpdateValue(CurrencyType currency, int value) {
  if (currency == type) SetValue(value);
}

void CurrencyManager::SetValue(int value) {
  GameSystem::Log(engine::Format("SetValue:{0}", value), LogLevel::Debug);
  currentValue = value;
  if (engine::Text* label = number.Get()) label->SetText(FormatN0(value));
  // The refresh routine is started on this component, so an inactive widget only takes the text;
  // OnEnable sets the value again.
  if (isActiveAndEnabled()) RefreshLayout();
}

void CurrencyManager::RefreshLayout() {
  // A newer value restarts the refresh so the last text is the one measured.
  engine::StopRoutine(layoutRoutine_);
  layoutRoutine_ =
      engine::StartRoutine(this, RefreshLayoutRoutine(number, engine::Ref<CurrencyManager>(this), groupCurrency));
}

engine::Vector3 CurrencyManager::IconPos() const {
  if (const engine::Image* image = icon.Get()) return image->transform().position();
  return transform().position();
}

// Gives null when no label is set, so callers must check.
engine::Transform* CurrencyManager::Number() const {
  const engine::Text* label = number.Get();
  return label ? &label->transform() : nullptr;
}
