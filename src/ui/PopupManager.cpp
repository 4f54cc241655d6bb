#include "ui/PopupManager.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "shell/GameSystem.h"

void LoadingScreen::SetImage(SceneName scene) {
  image_ = scene;
}

void LoadingScreen::Hide(std::function<void()> onHidden) {
  engine::Ref<LoadingScreen> self(this);
  engine::Tweens::DelayedCall(
      kFadeSeconds,
      [self, onHidden] {
        if (onHidden) onHidden();
        if (LoadingScreen* s = self.Get()) engine::GameObject::Destroy(s->gameObject());
      },
      true);
}

LoadingScreen* PopupManager::ShowLoadingScreen(std::function<void()> onAppear, bool) {
  auto* go = engine::GameObject::Create("LoadingScreen");
  engine::GameObject::DontDestroyOnLoad(go);
  auto* screen = go->AddComponent<LoadingScreen>();
  engine::Tweens::DelayedCall(LoadingScreen::kFadeSeconds, std::move(onAppear), true);
  return screen;
}
