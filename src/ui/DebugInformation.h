#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
struct AdImpression;
}  // namespace engine

// A tester's panel that shows one piece of diagnostic text; a tap copies the full text, which may
// be longer than what the label shows.
class DebugInformation : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  std::string information;

  void Start() override;
  bool WantsUpdate() const override { return false; }

  // Shows the text and lays the panel out again at once, so its size follows the text.
  virtual void SetInformation(const std::string& text);
  // Fills information.
  virtual void GetInformation() = 0;
  // Reads the information again and shows it.
  virtual void Refresh();
  void CopyToClipboard();
};

class DeviceInformation : public DebugInformation {
 public:
  void GetInformation() override;
};

class VariantInformation : public DebugInformation {
 public:
  static inline const std::string kNoVariant = "No AB Test";
  void GetInformation() override;
};

// The last app-open advertisement's response; too long to show, so the label only invites a tap.
class OpenAdsInformation : public DebugInformation {
 public:
  static inline const std::string kNoData = "No open ad data";
  static inline const std::string kTapToCopy = "Tap to copy information";
  void SetInformation(const std::string& text) override;
  void GetInformation() override;
};

// The last advertisement impression: the label names its network and instance, the copy is the
// whole record. Follows new impressions while enabled.
class AdsInformation : public DebugInformation {
 public:
  static inline const std::string kNone = "None";

  void OnEnable() override;
  void OnDisable() override;
  void GetInformation() override;
  void Refresh() override;
  // "None", or the impression's network, " : " and its instance.
  static std::string ShortForm(const std::optional<engine::AdImpression>& impression);

 private:
  void Show(const std::optional<engine::AdImpression>& impression);
  engine::EventHandle impressionHandle_ = 0;
};

enum class DebugInformationKind { Device, Variant, OpenAds, Ads };

// A panel of that kind under parent: a light box as wide as given whose label grows downwards
// with its text, the whole box a copy button. The settings screen's debug group shows these.
DebugInformation* BuildDebugInformation(engine::GameObject* parent, DebugInformationKind kind, float width);
// Makes a view built elsewhere a panel of that kind: label shows the information and a tap on the
// view copies it.
DebugInformation* AttachDebugInformation(engine::GameObject* view, DebugInformationKind kind, engine::Text* label);
