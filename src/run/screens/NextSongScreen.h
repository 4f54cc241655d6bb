#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "run/screens/ResultScreen.h"
#include "services/ButtonID.h"

class AnimatedText;
class AnimatedUI;
class ButtonBase;
class ButtonManager;
class NewSongItemView;
class PlayButton;
class SongInfo;
class SpriteStates;
class UISizeEqualizer;
enum class DeeplinkScreen;
namespace engine {
class GameObject;
class Text;
class UIWindow;
}  // namespace engine

// Proposes the song to play after a completed one: play it (free, or unlocked by a rewarded
// video), skip home with the current song, browse more songs, or go home with the next song.
class NextSongScreen : public engine::Component {
 private:
  struct State {
    engine::Ref<NextSongScreen> instance;
    bool IsTutorialSong = false;
    bool passThrough = false;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // The song just completed was the tutorial song; cleared by Hide.
  static constexpr engine::Shared<&State::IsTutorialSong> IsTutorialSong{};
  // Set while the result screen's replay passes through NextSong on its way to Restart: the
  // state is only a step there, so Show keeps the screen shut.
  static constexpr engine::Shared<&State::passThrough> passThrough{};

  // The whole screen in code under the canvas parent, hidden.
  static NextSongScreen* Build(engine::GameObject* canvasParent);

  // Scene data.
  engine::Ref<engine::UIWindow> window;
  std::vector<engine::Ref<AnimatedUI>> nextSongUI;
  engine::Ref<PlayButton> playButton;
  engine::Ref<AnimatedText> messageLeft;
  engine::Ref<engine::Text> messageRight;
  std::shared_ptr<SongInfo> nextSong;
  engine::Ref<ButtonManager> buttonManager;
  EResultAdsImprovement resultAdsImprovement = EResultAdsImprovement::Off;
  bool isShowMoreSong = true;
  engine::Ref<AnimatedUI> btnMoreSongs;
  engine::Ref<AnimatedUI> btnNewHome;
  engine::Ref<AnimatedUI> btnSkip;
  engine::Ref<AnimatedUI> dialogLeftAnimatedUI;
  engine::Ref<AnimatedUI> dialogRightAnimatedUI;
  engine::Ref<AnimatedUI> songNameAnimatedUI;
  engine::Ref<AnimatedUI> dialogLeftNewLayoutAnimatedUI;
  engine::Ref<AnimatedUI> dialogRightNewLayoutAnimatedUI;
  engine::Ref<UISizeEqualizer> sizeEqualizer;
  engine::Ref<SpriteStates> buttonStates;
  // The next song's row as the song lists show it: its cover spins while its preview plays.
  engine::Ref<NewSongItemView> songCell;
  // The play button's own animated part, hidden while there is no song to play.
  engine::Ref<AnimatedUI> playButtonAnimatedUI;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  void Show();
  void UpdateData();
  void Hide(std::function<void()> onHidden = nullptr);
  bool IsShown() const;
  void ButtonClicked(ButtonID id);
  void GoHome();
  void OnSkip() { GoHomeWithCurrentSong(); }
  void OnHomeClick();
  void OnMoreSongs();
  void PlayNextSong();
  void LoadSong(bool reloadAfterDownload);
  void GoHomeWithCurrentSong();
  void GoHomeWithNextSong();
  void ShowInterAdsForNextSong(std::function<void()> callback);
  // Only in NextSong, and only for a song the player may play now ("Free" ones are stored as
  // unlocked as on a tap); a locked song stays locked and the current song stays.
  void OnDeepLinkSong(const std::shared_ptr<SongInfo>& song);
  void OnDeepLinkNavigate(DeeplinkScreen) {}
  void OnDownloadComplete(const std::string&, const void*) {}

 private:
  static void SetLayoutEnabled(AnimatedUI* element, bool enabled);
  // A "Free" song's first play stores it as unlocked, at no price.
  static void UnlockIfFree(const std::shared_ptr<SongInfo>& song);
  bool HasNextSong(const char* operation) const;
  void Unsubscribe();
};
