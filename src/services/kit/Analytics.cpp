/*
 * Collects analytics events in a queue and, once Init has hooked it to the frame update, decides
 * for each event whether to send it, counts it and hands it to the adapters that accept it.
 * LogEvent returns the queued object itself, so parameters and options can still be chained on
 * until the pump takes it. Counts and funnel signatures live in one saved data object, which the
 * pump, the accumulated count and the migration calls share. User ids and properties travel
 * through a second queue of actions.
 */
#include "services/kit/Analytics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/services/DeviceInfo.h"
#include "engine/system/Calendar.h"
#include "services/kit/Adapter.h"
#include "services/kit/AdapterContext.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/IAnalyticAdapter.h"
#include "services/kit/JsonUtils.h"
#include "services/kit/Logging.h"
#include "services/kit/UserProfile.h"
#include "shell/BuildConfig.h"

namespace {

constexpr const char* kAccumulatedCount = "accumulated_count";
constexpr size_t kMaxEventNameLength = 40;

// True for an empty text as well, since the search then finds nothing either.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Parameters that carry a player's or device's id: the log shows them masked.
bool IsIdKey(const std::string& key) {
  static constexpr const char* kIdKeys[] = {
      "zvk_device_id", "device_id",       "idfa",   "idfv", "gaid", "android_id", "pseudo_id",
      "appsflyer_id",  "installation_id", "user_id"};
  return std::any_of(std::begin(kIdKeys), std::end(kIdKeys), [&key](const char* id) { return key == id; });
}

// Works on a copy, because the adapters must still receive the real ids; the log and the session
// file use the masked form.
engine::Json MaskedForLog(const engine::Json& parameters) {
  if (!parameters.is_object()) return parameters;
  engine::Json out = parameters;
  for (auto& [key, value] : out.items()) {
    if (IsIdKey(key) && value.is_string()) value = Logging::Mask(value.get<std::string>());
  }
  return out;
}

// A static default object stands in while the kit has no configuration, so callers can read
// settings without a null check.
const SDKConfig& Common() {
  static const SDKConfig kDefaults;
  auto config = ZvkGDK::Config();
  return config ? config->common : kDefaults;
}

// An unreadable text reads 0, as the kit always did; the caller decides what 0 may change.
std::optional<int> ReadCount(const engine::Json& value) {
  if (value.is_number_integer()) return value.get<int>();
  // The fraction is cut off, so 3.9 reads as 3.
  if (value.is_number_float()) return static_cast<int>(value.get<double>());
  std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  size_t used = 0;
  try {
    const long long parsed = std::stoll(text, &used);
    // The whole text has to be a number: "12" is read to its end, but "12abc" stops after 2 of 5
    // characters and counts as unreadable.
    if (used != text.size()) return std::nullopt;
    return static_cast<int>(parsed);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string FormatCount(int count, const std::string& numberFormat) {
  if (numberFormat.empty()) return std::to_string(count);
  return engine::FormatNumber(count, numberFormat);
}

}  // namespace

// The saved data is loaded as soon as the state is made, so that earlier totals and funnel
// signatures are known before the first event is judged.
ZvkGDK::Analytics::State::State() : localData(std::make_unique<AnalyticsData>()) {
  JsonFileExtension::LoadJsonFromFile(*localData);
}
ZvkGDK::Analytics::State::~State() = default;

// Searches by exact name and appends a zeroed entry when there is none. Don't keep the returned
// reference across a call that may add another name, since growing the list can move its entries.
ZvkGDK::Analytics::EventDetail& ZvkGDK::Analytics::AnalyticsData::GetOrCreate(const std::string& eventName) {
  for (EventDetail& detail : eventDetails) {
    if (detail.eventName == eventName) return detail;
  }
  eventDetails.push_back(EventDetail{eventName, 0, 0});
  return eventDetails.back();
}

const ZvkGDK::Analytics::EventDetail* ZvkGDK::Analytics::AnalyticsData::Find(const std::string& eventName) const {
  for (const EventDetail& detail : eventDetails) {
    if (detail.eventName == eventName) return &detail;
  }
  return nullptr;
}

bool ZvkGDK::Analytics::AnalyticsData::HasFunnel(const std::string& signature) const {
  return std::find(funnelSignatures.begin(), funnelSignatures.end(), signature) != funnelSignatures.end();
}

// Blank keys, null values and repeated keys are skipped with a warning and the chain goes on. For
// a repeated key the first value wins.
ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::AddParam(const std::string& key,
                                                                         const engine::Json& value) {
  if (IsBlank(key)) {
    Logging::LogWarning("Param key is empty. Event name: " + eventName + "!");
    return *this;
  }
  if (value.is_null()) {
    Logging::LogWarning("Param value of key <" + key + "> is null. Event name: " + eventName + "!");
    return *this;
  }
  if (parameters.contains(key)) {
    Logging::LogWarning("Duplicated key: " + key + "!");
    return *this;
  }
  parameters[key] = value;
  return *this;
}

ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::AddParam(
    const std::map<std::string, engine::Json>* map) {
  if (!map) {
    Logging::LogWarning("Param dictionary is null. Event name: " + eventName + "!");
    return *this;
  }
  for (const auto& [key, value] : *map) AddParam(key, value);
  return *this;
}

ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::AddParam(
    const std::vector<std::pair<std::string, engine::Json>>& pairs) {
  if (pairs.empty()) {
    Logging::LogWarning("Param tuple is null. Event name: " + eventName + "!");
    return *this;
  }
  for (const auto& [key, value] : pairs) AddParam(key, value);
  return *this;
}

// Without a signature the event name serves as one, so the event is then sent once for that name.
// The signature is checked and stored in PumpEvents, not here.
ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::SetAsFunnel(const std::string& signature) {
  funnelSignature = signature.empty() ? eventName : signature;
  return *this;
}

// Only records the wish; the number itself is known when PumpEvents counts the event, and it is
// written into the parameters there.
ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::SetAsAccumulated(bool countWithinSession) {
  accumulated = true;
  withinSession = countWithinSession;
  return *this;
}

namespace {

// Except and OnlyTo: one of them, once, with at least one id; the warning names the one set first.
void SetAdapterFilter(ZvkGDK::Analytics::EventParams& event, const std::vector<std::string>& adapterIds,
                      std::set<std::string>& into, const char* call) {
  if (adapterIds.empty()) {
    Logging::LogWarning(std::string(call) + " expect at least one analytics id!");
    return;
  }
  if (event.overrideConfig) {
    Logging::LogWarning(event.ignoreAdapterIds.empty() ? "OnlyTo() can only be set once!"
                                                       : "Except() can only be set once!");
    return;
  }
  // From here on IsExcluded goes by the ids of this event and no longer asks the adapter's
  // configured filter.
  event.overrideConfig = true;
  into.insert(adapterIds.begin(), adapterIds.end());
}

}  // namespace

ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::Except(const std::vector<std::string>& adapterIds) {
  SetAdapterFilter(*this, adapterIds, ignoreAdapterIds, "Except()");
  return *this;
}

ZvkGDK::Analytics::EventParams& ZvkGDK::Analytics::EventParams::OnlyTo(const std::vector<std::string>& adapterIds) {
  SetAdapterFilter(*this, adapterIds, allowAdapterIds, "OnlyTo()");
  return *this;
}

ZvkGDK::Analytics::SessionStat::SessionStat() {
  const engine::DateTime now = engine::Calendar::Now();
  char stamp[32];
  // Each part is padded to two digits, so within one century the file names sort by time.
  std::snprintf(stamp, sizeof(stamp), "_%02d%02d%02d_%02d%02d%02d", now.year % 100, now.month, now.day, now.hour,
                now.minute, now.second);
  fileName = std::string("SessionStat") + stamp + ".tsv";
}

// Appends one row per event of the last pump, with the column header ahead of the first rows this
// object writes. The rows are not cleared here but at the start of the next pump that has events,
// so a second call in between would append them again.
void ZvkGDK::Analytics::SessionStat::Save() {
  if (!Common().enableEventStat || lastFrameEventStats.empty()) return;
  contents.clear();
  if (isFirstSave) {
    contents += TSV_HEADER_ROW;
    contents += "\n";
    isFirstSave = false;
  }
  for (const EventStat& stat : lastFrameEventStats) {
    std::string adapters;
    for (size_t i = 0; i < stat.adapters.size(); ++i) adapters += (i ? "," : "") + stat.adapters[i];
    contents += stat.eventNameToSend + "\t" + adapters + "\t" + stat.parameters + "\n";
  }
  GDKFileUtils::SaveAppend(fileName, contents);
}

ZvkGDK::Analytics::AnalyticsData& ZvkGDK::Analytics::localData() {
  return *localData_.value();
}

// Made on first use, so the file name carries the time of that use.
ZvkGDK::Analytics::SessionStat& ZvkGDK::Analytics::sessionStat() {
  auto& stat = sessionStat_.value();
  if (!stat) stat = std::make_unique<SessionStat>();
  return *stat;
}

// Checks a name and, unless dryRun is set, also repairs it: " level-up 2" becomes "level_up_2". A
// dry run returns the name as given and logs its findings once for that name; a real run changes
// the name but logs nothing. A wrong first character or a length over 40 is noted in both modes
// and corrected in neither.
std::string ZvkGDK::Analytics::NormalizeEventName(const std::string& name, bool dryRun) {
  std::string& buffer = Logging::tmpWarningSB.value();
  buffer.clear();
  std::string result = name;
  if (name.empty()) {
    buffer += " - EventName should not be empty";
  } else {
    std::string normalised = Trim(name);
    std::replace(normalised.begin(), normalised.end(), ' ', '_');
    std::replace(normalised.begin(), normalised.end(), '-', '_');
    if (normalised != name) {
      if (dryRun) {
        buffer += " - Malformed eventName (should not contains <space> or <dash>: <" + name + ">\n";
      } else {
        result = normalised;
      }
    }
    // The cast is needed because isalpha is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (result.empty() || !std::isalpha(static_cast<unsigned char>(result.front()))) {
      buffer += " - EventName must start with a letter: <" + result + "> \n";
    }
    if (result.size() > kMaxEventNameLength) {
      buffer += engine::Format(" - EventName is too long ({0} > 40): <{1}> \n", result.size(), result);
    }
  }
  if (dryRun && !buffer.empty()) Logging::LogWarningOnce(buffer, "NormalizeEventName<" + name + ">");
  return result;
}

void ZvkGDK::Analytics::Queue(const EventParamsPtr& event) {
  eventQueue->push_back(event);
}

// The dry run only warns, and the event keeps the name as given; counts, rules and filters all go
// by that name. The queue and the caller share the object, so changes made before the next pump
// still take effect.
ZvkGDK::Analytics::EventParamsPtr ZvkGDK::Analytics::LogEvent(const std::string& name) {
  NormalizeEventName(name, true);
  auto event = std::make_shared<EventParams>(name);
  Queue(event);
  return event;
}

ZvkGDK::Analytics::EventParamsPtr ZvkGDK::Analytics::LogEvent(const std::string& name,
                                                              const std::map<std::string, engine::Json>* parameters) {
  EventParamsPtr event = LogEvent(name);
  // A null map is a normal call here, so it is tested first; AddParam would warn about it.
  if (parameters) event->AddParam(parameters);
  return event;
}

ZvkGDK::Analytics::EventParamsPtr ZvkGDK::Analytics::LogEvent(
    const std::string& name, const std::vector<std::pair<std::string, engine::Json>>& pairs) {
  EventParamsPtr event = LogEvent(name);
  if (!pairs.empty()) event->AddParam(pairs);
  return event;
}

ZvkGDK::Analytics::EventParamsPtr ZvkGDK::Analytics::LogFunnelEvent(const std::string& name,
                                                                    const std::string& signature) {
  EventParamsPtr event = LogEvent(name);
  // Marking the event after it was queued is in time, because nothing looks at the signature
  // before the pump runs.
  event->SetAsFunnel(signature);
  return event;
}

ZvkGDK::Analytics::EventParamsPtr ZvkGDK::Analytics::LogFunnelEvent(
    const std::string& name, const std::map<std::string, engine::Json>* parameters, const std::string& signature) {
  EventParamsPtr event = LogEvent(name, parameters);
  event->SetAsFunnel(signature);
  return event;
}

ZvkGDK::Analytics::EventParamsPtr ZvkGDK::Analytics::LogFunnelEvent(
    const std::string& name, const std::string& signature,
    const std::vector<std::pair<std::string, engine::Json>>& pairs) {
  EventParamsPtr event = LogEvent(name, pairs);
  event->SetAsFunnel(signature);
  return event;
}

// Zero for a name not seen yet. Events still waiting in the queue are not included, as counting
// happens in PumpEvents.
int ZvkGDK::Analytics::GetAccumulatedCount(const std::string& name, bool withinSession) {
  const EventDetail* detail = localData().Find(name);
  if (!detail) return 0;
  return withinSession ? detail->countInSession : detail->totalCount;
}

bool ZvkGDK::Analytics::HasMigrated() {
  return localData().migrationLog.count > 0;
}

// A second call warns but still replaces the first condition. The condition is asked only for
// events that are not funnel events and have no list of counts set through SetEventConfig.
void ZvkGDK::Analytics::SetLogEventCondition(std::function<bool(const EventParams&)> condition) {
  if (logEventHook.value()) Logging::LogWarning("LogEventCondition has already set! Please make sure to call it once.");
  logEventHook = std::move(condition);
}

void ZvkGDK::Analytics::SetUserId(const std::string& id) {
  // The id is captured by value because the action runs later, and the adapter list is read at
  // that time. A call made before Init therefore waits in the queue and reaches the adapters that
  // Init finds.
  actionQueue->push_back([id] {
    for (AdapterContext* adapter : listAdapters.value()) {
      if (auto* api = adapter->GetAdapterApi<IAnalyticAdapter>()) api->SetUserId(id);
    }
  });
}

void ZvkGDK::Analytics::SetUserProperty(const std::string& key, const std::string& value) {
  actionQueue->push_back([key, value] {
    for (AdapterContext* adapter : listAdapters.value()) {
      if (auto* api = adapter->GetAdapterApi<IAnalyticAdapter>()) api->SetUserProperty(key, value);
    }
  });
}

// Stored under the name passed to LogEvent, before any count suffix or normalisation; a later call
// for the same name replaces the earlier rule.
void ZvkGDK::Analytics::SetEventConfig(const std::string& name, EventConfig config) {
  sendAtCount.value()[name] = std::move(config);
}

namespace {

// The adapter's own event filter; the adapter keeps its configuration, the kit may rewrite it.
AnalyticsAdapterConfig* MutableFilter(AdapterContext* adapter) {
  return const_cast<AnalyticsAdapterConfig*>(adapter->GetAdapterConfig<AnalyticsAdapterConfig>());
}

}  // namespace

// Replaces the adapter's AlwaysSend list rather than adding to it. It searches the list that Init
// fills, so it has an effect only after Init; unknown ids and adapters without a filter are passed
// over.
void ZvkGDK::Analytics::OnlyAllowEvents(const std::vector<std::string>& eventNames,
                                        const std::vector<std::string>& adapterIds) {
  for (const std::string& id : adapterIds) {
    for (AdapterContext* adapter : listAdapters.value()) {
      if (adapter->adapterId != id) continue;
      if (AnalyticsAdapterConfig* filter = MutableFilter(adapter)) filter->AlwaysSend = eventNames;
    }
  }
}

// The counterpart for the NeverSend list, with the same need for Init to have run and the same
// replacing of the old list.
void ZvkGDK::Analytics::OnlyBanEvents(const std::vector<std::string>& eventNames,
                                      const std::vector<std::string>& adapterIds) {
  for (const std::string& id : adapterIds) {
    for (AdapterContext* adapter : listAdapters.value()) {
      if (adapter->adapterId != id) continue;
      if (AnalyticsAdapterConfig* filter = MutableFilter(adapter)) filter->NeverSend = eventNames;
    }
  }
}

// Keeps plain pointers to the adapters that offer the analytics interface, while
// Adapter::listAdapters goes on holding them. Events and actions queued before this call stay in
// their queues until the pumps added here run.
void ZvkGDK::Analytics::Init() {
  std::vector<AdapterContext*> found;
  for (auto& adapter : Adapter::listAdapters.value()) {
    if (adapter && adapter->GetAdapterApi<IAnalyticAdapter>()) found.push_back(adapter.get());
  }
  listAdapters = found;
  primaryAdapter = nullptr;
  if (!found.empty()) {
    // The primary adapter decides which events are counted. The one with the FIREBASE_ANALYTICS id
    // is preferred, otherwise the first one found is taken; without adapters it stays null.
    auto firebase = std::find_if(found.begin(), found.end(), [](AdapterContext* adapter) {
      return adapter->adapterId == AdapterID::FIREBASE_ANALYTICS;
    });
    primaryAdapter = firebase != found.end() ? *firebase : found.front();
  }
  // The address of the shared flag serves as a unique owner key. Removing that owner's callbacks
  // first keeps a repeated Init from registering both pumps twice.
  const void* owner = &initialized_.value();
  ZvkGDK::onFrameUpdate->RemoveOwner(owner);
  ZvkGDK::onFrameUpdate->Add([] { PumpEvents(); }, owner);
  ZvkGDK::onFrameUpdate->Add([] { PumpActions(); }, owner);
  initialized_ = true;
  Logging::Log("Analytics initialized");
}

bool ZvkGDK::Analytics::isInitialized() {
  return initialized_;
}

void ZvkGDK::Analytics::PumpActions() {
  auto& queue = actionQueue.value();
  while (!queue.empty()) {
    // The action is taken off the queue before it runs, so it may queue further actions; the loop
    // picks those up in the same call.
    std::function<void()> action = std::move(queue.front());
    queue.pop_front();
    if (action) action();
  }
}

// Filters set on the event itself come before the adapter's configured filter. After OnlyTo with
// the id "a", adapter "b" is excluded because its id is not in the set; after Except with "a",
// only "a" is. A null adapter excludes nothing, so events are still counted when there is no
// primary adapter.
bool ZvkGDK::Analytics::IsExcluded(AdapterContext* adapter, const EventParams& event) {
  if (!adapter) return false;
  if (event.overrideConfig) {
    if (!event.ignoreAdapterIds.empty()) return event.ignoreAdapterIds.count(adapter->adapterId) > 0;
    if (!event.allowAdapterIds.empty()) return event.allowAdapterIds.count(adapter->adapterId) == 0;
    engine::Log::Warning("[ZvkGDK] Should never be here: overrideConfig == true but no id in listAdapterIds!");
    return false;
  }
  const AnalyticsAdapterConfig* filter = adapter->GetAdapterConfig<AnalyticsAdapterConfig>();
  return filter && filter->IsForbidden(event.eventName);
}

// Fills in accumulated_count, or compares it when the caller gave one. Suppose the caller gives
// "12" while the kit's total is 3: the event keeps its 12, a warning is logged, and with
// migrateAccumulatedCount on, the stored total becomes 12, so the next counted event makes it 13.
// Counts within a session are compared but not taken over.
void ZvkGDK::Analytics::UpdateAccumulatedCount(EventParams& event, int inSession, int total) {
  const int count = event.withinSession ? inSession : total;
  if (!event.parameters.contains(kAccumulatedCount)) {
    event.parameters[kAccumulatedCount] = count;
    return;
  }
  const engine::Json& given = event.parameters[kAccumulatedCount];
  const std::optional<int> read = ReadCount(given);
  const std::string givenText = given.is_string() ? given.get<std::string>() : given.dump();
  // The comparison is by number, so the text "5" agrees with a count of 5.
  if (read && *read == count) return;
  Logging::LogWarning(engine::Format(
      "[Analytics] event <{0}> has difference in accumulated count. Original count: {1}. ZvkGDK count: {2}",
      event.eventName, givenText, count));
  // An unreadable count carries nothing to take over: keeping the kit's total beats resetting it.
  if (!read) return;
  if (Common().migrateAccumulatedCount && !event.withinSession) {
    Logging::Log(engine::Format("[Analytics] Update count of <{0}> from {1} to {2}", event.eventName, count, *read));
    localData().GetOrCreate(event.eventName).totalCount = *read;
    localData()._dirty = true;
  }
}

// Empties the event queue in order. Each event passes the send decision, the counting, the added
// parameters, the final name, the quality check and then the adapters. The data file and the
// session file are written once at the end, not per event.
void ZvkGDK::Analytics::PumpEvents() {
  auto& queue = eventQueue.value();
  if (queue.empty()) return;
  SessionStat& stat = sessionStat();
  // Dropped before the loop, so that the session file gets only the rows of this run.
  stat.lastFrameEventStats.clear();
  AnalyticsData& data = localData();
  const SDKConfig& common = Common();

  // The live queue is tested on each pass, so an event logged by the condition or by an adapter
  // during the loop is handled in this same run.
  while (!queue.empty()) {
    EventParamsPtr event = queue.front();
    queue.pop_front();
    if (!event) continue;

    const EventConfig* rule = nullptr;
    if (auto it = sendAtCount->find(event->eventName); it != sendAtCount->end()) rule = &it->second;

    bool send = true;
    // One kind of decision applies to an event: funnel first, then the rule's list of counts, then
    // the condition. With none of them the event is sent.
    if (event->IsFunnelEvent()) {
      send = !data.HasFunnel(event->funnelSignature);
      if (send) {
        // The signature is remembered as soon as the event passes, before the adapter filters are
        // looked at, so a funnel step is used up even if every adapter excludes it.
        data.funnelSignatures.push_back(event->funnelSignature);
        data._dirty = true;
      }
    } else if (rule && !rule->listCount.empty()) {
      const EventDetail* detail = data.Find(event->eventName);
      const int before = detail ? (rule->withinSession ? detail->countInSession : detail->totalCount) : 0;
      send = std::find(rule->listCount.begin(), rule->listCount.end(), before) != rule->listCount.end();
    } else if (logEventHook.value()) {
      data.GetOrCreate(event->eventName);
      send = logEventHook.value()(*event);
    }
    if (!send) continue;

    EventDetail& detail = data.GetOrCreate(event->eventName);
    // Counts follow the primary adapter: an event it refuses leaves both counts as they are, even
    // though other adapters may still receive it.
    if (!IsExcluded(primaryAdapter.value(), *event)) {
      ++detail.totalCount;
      ++detail.countInSession;
      data._dirty = true;
    }
    // Copied now, because UpdateAccumulatedCount may overwrite the stored total while the name
    // suffix and the log below use the count of this event.
    const int inSession = detail.countInSession;
    const int total = detail.totalCount;

    if (event->accumulated || event->parameters.contains(kAccumulatedCount)) {
      UpdateAccumulatedCount(*event, inSession, total);
    }
    if (!event->parameters.contains(UserProfile::ZVK_DEVICE_ID_KEY)) {
      const std::string& deviceId = ZvkGDK::User().ZvkDeviceId();
      // An empty device id is passed as a null value, which AddParam reports and leaves out, so no
      // empty id is sent.
      event->AddParam(UserProfile::ZVK_DEVICE_ID_KEY, deviceId.empty() ? engine::Json() : engine::Json(deviceId));
    }

    std::string nameToSend = event->eventName;
    // A count of 3 turns "level" into "level_3". The suffix goes on before normalisation, so it
    // counts toward the length limit, and the stored counts stay under the plain name.
    if (rule && rule->appendCountToEventName) {
      nameToSend += "_" + FormatCount(rule->withinSession ? inSession : total, rule->numberFormat);
    }
    if (common.normalizeEventName) nameToSend = NormalizeEventName(nameToSend, false);

    if (common.showAnalyticsLog) {
      engine::Log::Debug(engine::Format("ZvkGDK | [Analytics] Event <{0}> (in session: {1}, total: {2})\n{3}",
                                        nameToSend, inSession, total,
                                        JsonUtils::DictionaryToJson(MaskedForLog(event->parameters), true)));
    }
    // Checked under the final name and with all parameters in place. The outcome is only logged
    // and does not stop the event.
    CheckQuality(nameToSend, event->parameters);

    EventStat eventStat;
    eventStat.eventNameToSend = nameToSend;
    for (AdapterContext* adapter : listAdapters.value()) {
      if (IsExcluded(adapter, *event)) continue;
      if (auto* api = adapter->GetAdapterApi<IAnalyticAdapter>()) {
        api->LogEvent(nameToSend, event->parameters);
        eventStat.adapters.push_back(adapter->adapterId);
      }
    }
    eventStat.parameters = JsonUtils::DictionaryToJson(MaskedForLog(event->parameters));
    stat.lastFrameEventStats.push_back(std::move(eventStat));
  }

  if (data._dirty) {
    // The flag gathers all changes of the loop into one save.
    data._dirty = false;
    JsonFileExtension::SaveJsonToFile(data);
  }
  stat.Save();
}

// Brings outside signatures and totals into the data and returns flags for what differed. With 5
// stored and 3 given, DifferentCount is set and the total becomes 8 if add is true, but stays 5 if
// not. Equal totals are left alone, while unknown names and signatures are added in either mode,
// with the session count at 0.
int ZvkGDK::Analytics::Merge(const std::vector<std::string>& funnelSignatures, const std::map<std::string, int>& counts,
                             bool add) {
  AnalyticsData& data = localData();
  int flags = Ok;
  for (const std::string& signature : funnelSignatures) {
    if (data.HasFunnel(signature)) continue;
    data.funnelSignatures.push_back(signature);
    flags |= NewFunnel;
  }
  for (const auto& [name, count] : counts) {
    EventDetail* detail = nullptr;
    for (EventDetail& d : data.eventDetails) {
      if (d.eventName == name) detail = &d;
    }
    if (!detail) {
      data.eventDetails.push_back(EventDetail{name, count, 0});
      flags |= NewEvent;
      continue;
    }
    if (detail->totalCount != count) {
      flags |= DifferentCount;
      if (add) detail->totalCount += count;
    }
  }
  if (flags != Ok) data._dirty = true;
  return flags;
}

// The first run records the device and versions; later runs only raise the count and keep those
// first details.
void ZvkGDK::Analytics::UpdateMigrationLog() {
  AnalyticsData& data = localData();
  MigrationLog& log = data.migrationLog;
  if (log.count == 0) {
    log.deviceId = engine::DeviceInfo::uniqueIdentifier();
    log.appVersion = BuildConfig{}.appVersion;
    log.zvkGDKVersion = VERSION;
    log.count = 1;
    Logging::Log("Analytics data was migrated successfully");
  } else {
    ++log.count;
    Logging::Log(engine::Format("Analytics data was migrated {0} times", log.count));
    // The test for exactly 2 sends the error event at the first repeat and not at the third or
    // later ones. It carries the details recorded by the first migration.
    if (log.count == 2) {
      LogEvent(
          "migration_error",
          std::vector<std::pair<std::string, engine::Json>>{
              {"device_id", log.deviceId}, {"app_version", log.appVersion}, {"zvkgdk_version", log.zvkGDKVersion}});
    }
  }
  // Everything is saved right below, so the next pump need not save again for these changes.
  data._dirty = false;
  JsonFileExtension::SaveJsonToFile(data);
}

// The first call adds the given counts and is logged even if nothing differed. Later calls do
// nothing unless checkMigrationIntegrity is on; then they merge without adding to known totals,
// and only a difference counts as another migration.
void ZvkGDK::Analytics::Migrate(const std::vector<std::string>& funnelSignatures,
                                const std::map<std::string, int>& counts) {
  if (localData().migrationLog.count == 0) {
    Merge(funnelSignatures, counts, true);
    UpdateMigrationLog();
    return;
  }
  if (!Common().checkMigrationIntegrity) return;
  if (Merge(funnelSignatures, counts, false) != Ok) UpdateMigrationLog();
}

namespace {

const char* ParamTypeName(ParamType type) {
  switch (type) {
    case ParamType::String: return "String";
    case ParamType::Integer: return "Integer";
    case ParamType::RealNumber: return "RealNumber";
  }
  return "Unknown";
}

const char* ValueTypeName(const engine::Json& value) {
  if (value.is_string()) return "String";
  // Unsigned is tested before integer, because an unsigned number passes both tests.
  if (value.is_number_unsigned()) return "UInt64";
  if (value.is_number_integer()) return "Int64";
  if (value.is_number_float()) return "Double";
  if (value.is_boolean()) return "Boolean";
  return value.type_name();
}

// Whether the value is of the kind; nullopt for a kind the check does not know.
std::optional<bool> MatchesKind(const engine::Json& value, ParamType type) {
  // Integer is strict, so 3.0 fails it, while RealNumber takes 3 as well as 3.5.
  switch (type) {
    case ParamType::String: return value.is_string();
    case ParamType::Integer: return value.is_number_integer();
    case ParamType::RealNumber: return value.is_number();
  }
  return std::nullopt;
}

}  // namespace

// Compares an event with its declaration and logs one report: [X] marks a value of the wrong type,
// [-] a required parameter that is absent and [+] a parameter that was not declared. It names
// parameters and types but not their values.
void ZvkGDK::Analytics::CheckQuality(const std::string& name, const engine::Json& parameters) {
  const AnalyticQualityConfig& quality = Common().quality;
  if (!quality.enable || !quality.qualityAsset) return;
  const AnalyticQualityAsset& asset = *quality.qualityAsset;
  const EventQuality* found = nullptr;
  for (const EventQuality& event : asset.lstEvent) {
    if (event.eventName != name) continue;
    // The search goes on past the first match only to notice a duplicate; the first declaration is
    // the one used.
    if (found) {
      Logging::LogWarningOnce("Duplicate event: " + name);
      break;
    }
    found = &event;
  }
  if (!found) {
    Logging::LogWarningOnce("Event not found in AnalyticQuality: " + name);
    return;
  }
  const std::string header = "Analytics quality violation found for event <" + name + ">";
  std::string report = header;
  std::vector<std::string> declared;
  for (const EventParam& param : found->lstParam) {
    // If a parameter is declared twice, the first declaration decides its type and whether it is
    // optional.
    if (std::find(declared.begin(), declared.end(), param.paramName) != declared.end()) continue;
    declared.push_back(param.paramName);
    if (parameters.contains(param.paramName)) {
      const engine::Json& value = parameters.at(param.paramName);
      const std::optional<bool> matches = MatchesKind(value, param.type);
      if (!matches) {
        Logging::LogWarningOnce(engine::Format("Unsupported EventParam type: + {0}", static_cast<int>(param.type)));
        report += engine::Format("\n[X] {0}. Input type {1}, Expected type: {2}.", param.paramName,
                                 ValueTypeName(value), static_cast<int>(param.type));
      } else if (!*matches) {
        report += engine::Format("\n[X] {0}. Input type {1}, Expected type: {2}.", param.paramName,
                                 ValueTypeName(value), ParamTypeName(param.type));
      }
    } else if (!param.isOptional) {
      report += "\n[-] " + param.paramName;
    }
  }
  if (parameters.is_object()) {
    for (const auto& [key, value] : parameters.items()) {
      (void)value;
      if (std::find(declared.begin(), declared.end(), key) == declared.end()) report += "\n[+] " + key;
    }
  }
  // A report that grew beyond its header holds at least one finding. It is logged through the
  // once-only call, since the same event can come many times in a session.
  if (report != header) Logging::LogWarningOnce(report);
}
