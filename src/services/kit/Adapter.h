#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Shared.h"
#include "services/kit/AdapterContext.h"
#include "services/kit/ConfigAsset.h"

// The kit's registry of service adapters. Adapters register before the kit's start-up reaches its
// adapter step; the kit owns them from then on.
class Adapter {
 public:
  template <class T>
  using Factory = std::function<std::unique_ptr<T>(const std::shared_ptr<const ConfigAsset>& config)>;

  // Adds an adapter made by the factory; refused (logged) once the kit's start-up has begun or
  // while the kit's configuration is missing.
  template <class T>
  static void Register(Factory<T> factory) {
    RegisterContext(TypeName(typeid(T)),
                    [factory = std::move(factory)](
                        const std::shared_ptr<const ConfigAsset>& config) -> std::unique_ptr<AdapterContext> {
                      if (!factory) return nullptr;
                      return factory(config);
                    });
  }

  template <class T>
  static T* Find() {
    for (auto& adapter : listAdapters.value()) {
      if (auto* typed = dynamic_cast<T*>(adapter.get())) return typed;
    }
    return nullptr;
  }
  template <class T>
  static std::vector<T*> FindAll() {
    std::vector<T*> found;
    for (auto& adapter : listAdapters.value()) {
      if (auto* typed = dynamic_cast<T*>(adapter.get())) found.push_back(typed);
    }
    return found;
  }
  // The one adapter that is a T; null (logged) for none or several.
  template <class T>
  static T* GetSingleAdapter(const std::string& typeName) {
    std::vector<T*> found = FindAll<T>();
    return static_cast<T*>(PickSingle(typeName, std::vector<void*>(found.begin(), found.end())));
  }
  template <class T>
  static T* GetSingleAdapter() {
    return GetSingleAdapter<T>(TypeName(typeid(T)));
  }
  // The kit's configuration seen as T; null when missing or not a T.
  template <class T>
  static std::shared_ptr<const T> GetConfig() {
    return std::dynamic_pointer_cast<const T>(CurrentConfig());
  }
  // The type's name with every "Adapter" removed: IronSourceAdapter gives "IronSource".
  static std::string GetId(const std::string& typeName);
  template <class T>
  static std::string GetId() {
    return GetId(TypeName(typeid(T)));
  }
  // The readable name of a type (without the compiler's decorations).
  static std::string TypeName(const std::type_info& type);

 private:
  friend class ZvkGDK;
  using ContextFactory = std::function<std::unique_ptr<AdapterContext>(const std::shared_ptr<const ConfigAsset>&)>;
  static void RegisterContext(const std::string& typeName, const ContextFactory& factory);
  static void* PickSingle(const std::string& typeName, const std::vector<void*>& found);
  static std::shared_ptr<const ConfigAsset> CurrentConfig();

  struct State {
    std::vector<std::unique_ptr<AdapterContext>> listAdapters;
  };

 public:
  // Registered adapters in registration order (sorted by initOrder when the kit starts them).
  static constexpr engine::Shared<&State::listAdapters> listAdapters{};
};
