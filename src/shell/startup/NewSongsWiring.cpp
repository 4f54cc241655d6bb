#include "shell/startup/NewSongsWiring.h"

#include <utility>

#include "songs/screens/NewSongsPopup.h"
#include "ui/screens/MainMenuUI.h"

void WireNewSongsPopup() {
  MainMenuUI::hooks->showNewSongs = [](std::function<void()> onClosed) {
    NewSongsPopup* popup = NewSongsPopup::instance.Get();
    // A popup of an earlier main scene went with it.
    if (!popup) popup = NewSongsPopup::Build(nullptr);
    if (!popup) return false;
    popup->Show(nullptr, std::move(onClosed));
    return popup->IsVisible();
  };
}
