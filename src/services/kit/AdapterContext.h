#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/Object.h"

struct ConfigAsset;

// Start state of the kit and of each of its service adapters.
enum class Status { None = 0, Initialize = 1, Ready = 2, Failed = 3 };

const char* StatusName(Status status);

// Engine callbacks an adapter can ask the kit to pass on; an adapter gets only the first of these
// it implements, in this order.
class IOnFrameUpdate {
 public:
  virtual ~IOnFrameUpdate() = default;
  virtual void OnFrameUpdate() = 0;
};

class IOnApplicationPause {
 public:
  virtual ~IOnApplicationPause() = default;
  virtual void OnApplicationPause(bool paused) = 0;
};

class IOnApplicationFocus {
 public:
  virtual ~IOnApplicationFocus() = default;
  virtual void OnApplicationFocus(bool focused) = 0;
};

class IOnApplicationQuit {
 public:
  virtual ~IOnApplicationQuit() = default;
  virtual void OnApplicationQuit() = 0;
};

// A snapshot of one adapter, taken when its start ends.
struct AdapterInfo {
  std::string id;
  std::string version;
  bool isReady = false;
  engine::Ref<engine::Object> refObj;
};

// The base of every service adapter: the kit starts it (Init) and reads its state; the adapter
// overrides the protected Init and answers through the callback.
class AdapterContext {
 public:
  virtual ~AdapterContext() = default;

  std::string adapterId;
  std::string adapterVersion;
  int initOrder = 0;
  engine::Ref<engine::Object> refObj;
  Status status = Status::None;

  // The kit's start call: only from None; an exception thrown by the adapter's own Init marks it
  // Failed instead of reaching the kit's start-up.
  void Init();
  bool IsReady() const { return status == Status::Ready; }

  // The adapter seen as one of the interfaces it implements; null when it does not.
  template <class T>
  T* GetAdapterApi() {
    return dynamic_cast<T*>(this);
  }

  // The adapter's own configuration seen as U: its configuration type, or a base that type names
  // through `using ConfigBase = ...;`. Null when there is none or it is not a U.
  template <class U>
  const U* GetAdapterConfig() const {
    return static_cast<const U*>(ConfigAs(typeid(U)));
  }

 protected:
  // Starts the adapter's SDK; call onComplete once with whether it is ready.
  virtual void Init(std::function<void(bool)> onComplete);
  virtual const void* ConfigAs(const std::type_info& type) const = 0;
};

namespace adapter_detail {
template <class C>
const void* MatchConfig(const C* config, const std::type_info& type) {
  if (!config) return nullptr;
  if (typeid(C) == type) return config;
  if constexpr (requires { typename C::ConfigBase; }) {
    return MatchConfig<typename C::ConfigBase>(config, type);
  }
  return nullptr;
}
}  // namespace adapter_detail

// An adapter with its own configuration of type T; both fields are set by the adapter's factory.
template <class T>
class AdapterT : public AdapterContext {
 public:
  std::shared_ptr<const ConfigAsset> configAsset;
  std::shared_ptr<T> config;

 protected:
  const void* ConfigAs(const std::type_info& type) const override {
    return adapter_detail::MatchConfig<T>(config.get(), type);
  }
};
