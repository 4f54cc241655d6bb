#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/LogLevel.h"

// A named download's progress (0..1) and whether it is finished.
class DownloadProgress {
 public:
  DownloadProgress(std::string progressName, float progress, bool finished)
      : _progressName(std::move(progressName)), _progress(progress), _finished(finished) {}

  std::string _progressName;
  float _progress = 0.0f;
  bool _finished = false;
};

// The downloads behind the download popup: once every one is done, the popup is hidden.
class DownloadProgressManager : public engine::Component {
 private:
  struct State {
    engine::Ref<DownloadProgressManager> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr LogLevel _debugLevel = LogLevel::Debug;
  static constexpr LogLevel _warningLevel = LogLevel::Warning;

  std::vector<std::shared_ptr<DownloadProgress>> _downloadProgresses;
  bool _isCheckingProgress = false;

  void Awake() override;
  void OnDestroy() override;
  // The progress watch: every frame while checking, done records leave the list.
  void Update() override;

  void AddDownloadProgress(std::shared_ptr<DownloadProgress> progress);
  void RemoveDownloadProgress(const std::shared_ptr<DownloadProgress>& progress);
  bool RemoveFinishedDownloadProgress(const std::shared_ptr<DownloadProgress>& progress);
  void OnAllDownloadProgressesFinish();
};
