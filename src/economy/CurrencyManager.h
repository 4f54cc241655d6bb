#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Shared.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
class Image;
class LayoutGroup;
class Text;
class Transform;
}  // namespace engine

enum class CurrencyType { Coin = 0 };
enum class CurrencyActivity { None = 0, Income = 1, Outcome = 2 };
enum class CurrencyEarnLocation {
  none = 0,
  command = 1,
  song_finish = 2,
  daily_reward_free = 3,
  double_coin = 4,
  high_score = 5
};
enum class CurrencySpendLocation {
  none = 0,
  command = 1,
  character_unlock = 2,
  food_unlock = 3,
  song_unlock = 4,
  building_character_unlock = 5,
  building_furniture_unlock = 6,
};

// Member names: parts of stored keys and analytics texts.
std::string ToText(CurrencyType type);
std::string ToText(CurrencyActivity activity);
std::string ToText(CurrencyEarnLocation location);
std::string ToText(CurrencySpendLocation location);

// The static side is the wallet (balances with earn and spend bookkeeping, kept in stored
// preferences); an instance is the counter widget that shows one balance.
class CurrencyManager : public engine::Component {
 public:
  static inline const std::string KEY_CURRENCY = "currency.";
  static inline const std::string KEY_CURRENCY_ACTIVITY = "currency.activity.";
  static inline const std::string KEY_CURRENCY_CYCLE = "currency.cycle.";

 private:
  struct State {
    engine::Event<CurrencyType, int> onValueUpdate;
    bool isInitialized = false;
    std::map<CurrencyType, int> _currencyData;
    std::map<CurrencyType, CurrencyActivity> _activities;
    std::map<CurrencyType, int> _cycleData;
  };

 public:
  // Currency and its new balance.
  static constexpr engine::Shared<&State::onValueUpdate> onValueUpdate{};

  static void Initialize();
  static bool IsInitialized() { return isInitialized; }
  // Reads the balances from the stored preferences again (after they were wiped) and shows them.
  static void Reload();
  static int GetCurrencyValue(CurrencyType currencyType);
  static CurrencyActivity GetActivity(CurrencyType currencyType);
  static int GetCycle(CurrencyType currencyType);
  // Earns a positive amount. A zero or negative amount, or one that would overflow the balance,
  // changes nothing and gives false. Without saveNow the wallet's keys are set and the caller saves,
  // so the earning goes to the file in the same write as the rest of its result.
  static bool AddCurrency(CurrencyType currencyType, int amount, bool update, CurrencyEarnLocation earnLocation,
                          bool saveNow = true);
  // Spends coins; false (and nothing changes) for a negative amount or one above the balance.
  static bool SpendCoin(int amount, const std::string& itemID, CurrencySpendLocation spendLocation);
  static void Save(CurrencyType currencyType);
  // Sets the stored keys of one balance and its bookkeeping without writing the file.
  static void Stage(CurrencyType currencyType);
  static void UpdateAll();
  static void UpdateCurrency(CurrencyType currencyType);
  // "N0" in the en-US culture: 1000000 reads 1,000,000.
  static std::string FormatN0(int value);

  // The counter widget. groupCurrency (holding icon and number) may be absent.
  CurrencyType type = CurrencyType::Coin;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> number;
  engine::Ref<engine::LayoutGroup> groupCurrency;
  int currentValue = 0;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
  void UpdateValue(CurrencyType currency, int value);
  void SetValue(int value);
  int CurrentValue() const { return currentValue; }
  // Where flying coins land: the world position of the icon's rectangle.
  engine::Vector3 IconPos() const;
  // The number label's transform (the reward effects bump it); null without a label.
  engine::Transform* Number() const;

 private:
  static constexpr engine::Shared<&State::isInitialized> isInitialized{};
  static constexpr engine::Shared<&State::_currencyData> _currencyData{};
  static constexpr engine::Shared<&State::_activities> _activities{};
  static constexpr engine::Shared<&State::_cycleData> _cycleData{};

  // Rebuilds the label, then the widget, then its group, a frame apart, so that the frame grows
  // with the digits.
  void RefreshLayout();

  engine::EventHandle valueHandle_ = 0;
  engine::RoutineHandle layoutRoutine_{};
};
