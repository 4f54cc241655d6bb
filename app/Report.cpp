#include "Report.h"

#include <algorithm>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "EatenNoteTally.h"
#include "RoadLog.h"
#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/services/AnalyticsService.h"
#include "run/GameplaySceneManager.h"
#include "services/AnalyticsManager.h"
#include "services/kit/Ads.h"
#include "services/kit/AdsData.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "songs/screens/SongScreen.h"
#include "track/EatableGenerator2.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/Wexo_MidiLoader.h"
#include "ui/localization/LocalizationManager.h"

std::string BuildReport(engine::Engine& engine, const RunTotals& totals) {
  nlohmann::ordered_json report;
  if (!StatesManager::history.empty()) {
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    for (auto s : StatesManager::history) states.push_back(ToText(s));
    report["states"] = states;
    report["finalState"] = ToText(StatesManager::history.back());
  }
  // When each state was entered and each screen shown, in real seconds since start-up.
  const auto timed = [](const std::vector<RoadLog::Entry>& entries, const char* key) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RoadLog::Entry& e : entries) list.push_back({{key, e.name}, {"realSeconds", e.realSeconds}});
    return list;
  };
  if (!RoadLog::states->empty()) {
    report["stateTimes"] = timed(RoadLog::states.value(), "state");
    // The process's CPU time as each state began: the machine's own, as the total real time is.
    nlohmann::ordered_json cpu = nlohmann::ordered_json::array();
    for (const RoadLog::Entry& e : RoadLog::states.value())
      cpu.push_back({{"state", e.name}, {"cpuSeconds", e.cpuSeconds}});
    report["stateCpuSeconds"] = cpu;
  }
  report["screens"] = timed(RoadLog::Screens(), "screen");
  report["checkpoints"] = timed(RoadLog::checkpoints.value(), "checkpoint");
  report["deepLinks"] = timed(RoadLog::deepLinks.value(), "screen");
  report["openAds"] = timed(RoadLog::openAds.value(), "event");
  // The launch services as the player met them.
  const auto& sent = AnalyticsManager::sentCounts();
  const auto count = [&sent](const char* name) {
    auto it = sent.find(name);
    return it == sent.end() ? 0 : it->second;
  };
  report["consentFormsShown"] = count("cmp_popup_show");
  // Full-screen advertisements of this launch: shown to the end, and asked for but not shown.
  ZvkGDK::AdsData& ads = ZvkGDK::Ads::localData();
  report["adsShown"] = {{"interstitial", ads.interstitial.success}, {"rewarded", ads.reward.success}};
  report["adsFailed"] = {{"interstitial", ads.interstitial.failed}, {"rewarded", ads.reward.failed}};
  report["language"] = ToText(LocalizationManager::GetCurrentLanguage());
  if (SongRef song = SongManager::GetCurrentSong()) report["songId"] = song->id;
  // The catalogue as the song list shows it, after song control.
  nlohmann::ordered_json songs = nlohmann::ordered_json::array();
  for (const SongRef& song : SongManager::GetListSongs()) songs.push_back(song->id);
  report["songs"] = songs;
  // The songs imported from the device, and the rows the song list showed last.
  nlohmann::ordered_json imported = nlohmann::ordered_json::array();
  for (const SongRef& song : SongManager::GetLocalSongs()) imported.push_back(song->id);
  report["localSongs"] = imported;
  if (SongScreen* list = SongScreen::instance.Get()) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : list->listItemData) rows.push_back(row->id);
    report["songListRows"] = rows;
  }
  if (ScoresManager* scores = ScoresManager::instance.Get()) {
    report["score"] = scores->Score();
    report["stars"] = scores->StarScore();
  }
  if (GameplaySceneManager* run = GameplaySceneManager::instance.Get()) {
    report["lives"] = run->currentLifes;
    report["runStartLives"] = RoadLog::runStartLives.value();
    report["songProgress"] = run->songProgress;
    if (EatenNoteTally* tally = EatenNoteTally::Find()) report["notesEaten"] = tally->DistinctChartNotesEaten();
  }
  if (EatableGenerator2* generator = EatableGenerator2::instance.Get()) {
    // The notes the track places from the chart; the closing note it adds after a long last note
    // is not one of them.
    std::set<int> chart;
    for (const NoteData& n : Wexo_MidiLoader::GetNoteData()) chart.insert(n.index);
    std::vector<NoteData> notes;
    for (const NoteData& n : generator->GetActiveNoteList()) {
      if (chart.count(n.index) > 0) notes.push_back(n);
    }
    report["notes"] = notes.size();
    // Long notes as the track classifies them (they are placed once the long-note pool exists).
    HelperNoteFormat* helper = HelperNoteFormat::instance.Get();
    report["longNotes"] = std::count_if(notes.begin(), notes.end(), [helper](const NoteData& n) {
      return helper ? helper->GetNoteFormat(n).noteType == HelperNoteFormat::NoteType::Long : n.isLong;
    });
  }
  // What the shop, skin and theme screens left the player with.
  nlohmann::json looks = nlohmann::json::object();
  if (CharacterDataPtr left = ShopManager::GetCurrentCharacter(true)) looks["leftCat"] = left->id;
  if (CharacterDataPtr right = ShopManager::GetCurrentCharacter(false)) looks["rightCat"] = right->id;
  looks["food"] = ShopManager::GetCurrentFoodId();
  if (const auto theme = ThemeManager::CurrentTheme()) looks["theme"] = theme->id;
  nlohmann::json owned = {
      {"cats", nlohmann::json::array()}, {"foods", nlohmann::json::array()}, {"themes", nlohmann::json::array()}};
  for (const CharacterDataPtr& cat : ShopManager::CharacterData.value()) {
    if (cat && ShopManager::IsItemUnlocked(*cat)) owned["cats"].push_back(cat->id);
  }
  for (const FoodItemDataPtr& food : ShopManager::ListFoodData.value()) {
    if (food && ShopManager::IsItemUnlocked(*food)) owned["foods"].push_back(food->id);
  }
  for (const auto& theme : ThemeManager::ListThemeData.value()) {
    if (theme && ShopManager::IsItemUnlocked(*theme)) owned["themes"].push_back(theme->id);
  }
  looks["owned"] = owned;
  report["looks"] = looks;
  report["coins"] = CurrencyManager::GetCurrencyValue(CurrencyType::Coin);
  report["totalStars"] = ScoresManager::GetTotalStar();
  report["frames"] = engine.time().frameCount;
  report["gameSeconds"] = engine.time().time;
  report["realSeconds"] = totals.realSeconds;
  // Event name to the number of events the analytics service got in this run.
  nlohmann::ordered_json analytics = nlohmann::ordered_json::object();
  for (const auto& [name, n] : engine::AnalyticsService::ReceivedCounts()) analytics[name] = n;
  report["analytics"] = analytics;
  return report.dump(2);
}

bool WriteReport(const std::string& path, engine::Engine& engine, const RunTotals& totals) {
  if (!engine::Files::WriteTextAtomic(path, BuildReport(engine, totals) + "\n")) {
    engine::Log::Error("Cannot write the report to " + path);
    return false;
  }
  return true;
}
