#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Shared.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "services/kit/ZvkGDK.h"

class AdapterContext;
class IAnalyticAdapter;

// The kit's analytics module: events queued by callers go out once per frame, after the kit is
// ready, to every analytics adapter that does not exclude them. It keeps a persistent count per
// event name, sends each funnel signature once per installation, checks names and parameters and
// can log what it sent per launch. This game registers no analytics adapter, so events are only
// counted.
class ZvkGDK::Analytics {
 public:
  // Per-event counting rules.
  struct EventConfig {
    std::vector<int> listCount;
    bool withinSession = false;
    bool appendCountToEventName = false;
    std::string numberFormat;
  };

  struct EventDetail {
    std::string eventName;
    int totalCount = 0;
    int countInSession = 0;  // not saved
    static constexpr auto jsonFields = std::make_tuple(engine::JsonField("eventName", &EventDetail::eventName),
                                                       engine::JsonField("totalCount", &EventDetail::totalCount));
  };

  struct MigrationLog {
    std::string deviceId;
    std::string appVersion;
    std::string zvkGDKVersion;
    int count = 0;
    static constexpr auto jsonFields = std::make_tuple(engine::JsonField("deviceId", &MigrationLog::deviceId),
                                                       engine::JsonField("appVersion", &MigrationLog::appVersion),
                                                       engine::JsonField("zvkGDKVersion", &MigrationLog::zvkGDKVersion),
                                                       engine::JsonField("count", &MigrationLog::count));
  };

  // Result of a migration merge (bit flags).
  enum IntegrityFlag : int { Ok = 0, NewFunnel = 1, NewEvent = 2, DifferentCount = 4 };

  // The kit file "AnalyticsData": funnel signatures, lifetime counts and the migration log.
  struct AnalyticsData {
    static constexpr const char* kFileName = "AnalyticsData";
    std::vector<std::string> funnelSignatures;
    std::vector<EventDetail> eventDetails;
    MigrationLog migrationLog;
    bool _dirty = false;  // not saved

    EventDetail& GetOrCreate(const std::string& eventName);
    const EventDetail* Find(const std::string& eventName) const;
    bool HasFunnel(const std::string& signature) const;
    static constexpr auto jsonFields =
        std::make_tuple(engine::JsonField("funnelSignatures", &AnalyticsData::funnelSignatures),
                        engine::JsonField("eventDetails", &AnalyticsData::eventDetails),
                        engine::JsonField("migrationLog", &AnalyticsData::migrationLog));
  };

  // One queued event, and the builder callers chain on. A refused parameter is warned about and
  // the event still goes out.
  class EventParams {
   public:
    explicit EventParams(std::string name) : eventName(std::move(name)) {}

    std::string eventName;
    engine::Json parameters = engine::Json::object();
    std::string funnelSignature;
    bool accumulated = false;
    bool withinSession = false;
    bool overrideConfig = false;
    std::set<std::string> ignoreAdapterIds;
    std::set<std::string> allowAdapterIds;

    bool IsFunnelEvent() const { return !funnelSignature.empty(); }

    // A blank key or a null value is refused; a repeated key keeps its first value.
    EventParams& AddParam(const std::string& key, const engine::Json& value);
    EventParams& AddParam(const std::map<std::string, engine::Json>* parameters);
    EventParams& AddParam(const std::vector<std::pair<std::string, engine::Json>>& pairs);
    // An empty signature uses the event's name.
    EventParams& SetAsFunnel(const std::string& signature);
    EventParams& SetAsAccumulated(bool countWithinSession);
    // Once per event, and not both.
    EventParams& Except(const std::vector<std::string>& adapterIds);
    EventParams& OnlyTo(const std::vector<std::string>& adapterIds);
  };
  using EventParamsPtr = std::shared_ptr<EventParams>;

  // The per-launch log "SessionStat_yyMMdd_HHmmss.tsv" (written only when event statistics are on).
  struct EventStat {
    std::string eventNameToSend;
    std::vector<std::string> adapters;
    std::string parameters;
  };
  struct SessionStat {
    static constexpr const char* TSV_HEADER_ROW = "EventName\tAdapters\tParameters";
    SessionStat();
    std::string fileName;
    std::string contents;
    bool isFirstSave = true;
    std::vector<EventStat> lastFrameEventStats;
    void Save();
  };

  static EventParamsPtr LogEvent(const std::string& name);
  static EventParamsPtr LogEvent(const std::string& name, const std::map<std::string, engine::Json>* parameters);
  static EventParamsPtr LogEvent(const std::string& name,
                                 const std::vector<std::pair<std::string, engine::Json>>& pairs);
  static EventParamsPtr LogFunnelEvent(const std::string& name, const std::string& signature);
  static EventParamsPtr LogFunnelEvent(const std::string& name, const std::map<std::string, engine::Json>* parameters,
                                       const std::string& signature);
  static EventParamsPtr LogFunnelEvent(const std::string& name, const std::string& signature,
                                       const std::vector<std::pair<std::string, engine::Json>>& pairs);

  // The name's count within this launch or in total; 0 when it was never counted.
  static int GetAccumulatedCount(const std::string& name, bool withinSession);
  static bool HasMigrated();
  static void SetLogEventCondition(std::function<bool(const EventParams&)> condition);
  static void SetUserId(const std::string& id);
  static void SetUserProperty(const std::string& key, const std::string& value);
  static void Migrate(const std::vector<std::string>& funnelSignatures, const std::map<std::string, int>& counts);
  static void OnlyAllowEvents(const std::vector<std::string>& eventNames, const std::vector<std::string>& adapterIds);
  static void OnlyBanEvents(const std::vector<std::string>& eventNames, const std::vector<std::string>& adapterIds);
  // Per-event rules (nothing in the kit fills them; tools and tests do).
  static void SetEventConfig(const std::string& name, EventConfig config);

  // Name check: a dry run warns once per name; otherwise the normalised name is returned.
  static std::string NormalizeEventName(const std::string& name, bool dryRun);

  // Run by the kit's start-up; hooks both pumps to the kit's frame event (once).
  static void Init();
  static bool isInitialized();
  static void PumpActions();
  static void PumpEvents();

  static AnalyticsData& localData();
  static SessionStat& sessionStat();

 private:
  static bool IsExcluded(AdapterContext* adapter, const EventParams& event);
  static void UpdateAccumulatedCount(EventParams& event, int inSession, int total);
  static int Merge(const std::vector<std::string>& funnelSignatures, const std::map<std::string, int>& counts,
                   bool add);
  static void UpdateMigrationLog();
  static void CheckQuality(const std::string& name, const engine::Json& parameters);
  static void Queue(const EventParamsPtr& event);

  struct State {
    State();
    ~State();
    bool initialized = false;
    std::map<std::string, EventConfig> sendAtCount;
    std::function<bool(const EventParams&)> logEventHook;
    std::deque<EventParamsPtr> eventQueue;
    std::deque<std::function<void()>> actionQueue;
    std::vector<AdapterContext*> listAdapters;
    AdapterContext* primaryAdapter = nullptr;
    std::unique_ptr<AnalyticsData> localData;
    std::unique_ptr<SessionStat> sessionStat;
  };
  static constexpr engine::Shared<&State::initialized> initialized_{};
  static constexpr engine::Shared<&State::sendAtCount> sendAtCount{};
  static constexpr engine::Shared<&State::logEventHook> logEventHook{};
  static constexpr engine::Shared<&State::eventQueue> eventQueue{};
  static constexpr engine::Shared<&State::actionQueue> actionQueue{};
  static constexpr engine::Shared<&State::listAdapters> listAdapters{};
  static constexpr engine::Shared<&State::primaryAdapter> primaryAdapter{};
  static constexpr engine::Shared<&State::localData> localData_{};
  static constexpr engine::Shared<&State::sessionStat> sessionStat_{};
};
