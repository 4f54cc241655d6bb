/*
 * Turns a button id into the text of its member name through one switch, with the number as the
 * fallback.
 */
#include "services/ButtonID.h"

std::string ButtonIdName(ButtonID id) {
  // Without a default case, compilers that check enum switches can warn when a new member has no
  // name here.
  switch (id) {
    case ButtonID::None: return "None";
    case ButtonID::Settings: return "Settings";
    case ButtonID::Pause: return "Pause";
    case ButtonID::Songs: return "Songs";
    case ButtonID::Resume: return "Resume";
    case ButtonID::Back: return "Back";
    case ButtonID::Home: return "Home";
    case ButtonID::Replay: return "Replay";
    case ButtonID::Revive: return "Revive";
    case ButtonID::Skip: return "Skip";
    case ButtonID::Next: return "Next";
    case ButtonID::PlayNext: return "PlayNext";
    case ButtonID::Unlock: return "Unlock";
    case ButtonID::SongItem: return "SongItem";
    case ButtonID::Information: return "Information";
    case ButtonID::DailyReward: return "DailyReward";
    case ButtonID::SelectSkins: return "SelectSkins";
    case ButtonID::ExtraHeart: return "ExtraHeart";
    case ButtonID::Building: return "Building";
    case ButtonID::Theme: return "Theme";
    case ButtonID::Shop: return "Shop";
    case ButtonID::ShopBack: return "ShopBack";
    case ButtonID::ThemeBack: return "ThemeBack";
    case ButtonID::BuildingBack: return "BuildingBack";
    case ButtonID::MoreSong: return "MoreSong";
    case ButtonID::BonusToken: return "BonusToken";
  }
  // Reached by values cast from integers that match no member: 17 gives "17". The result is
  // therefore never empty, and an unknown id can still be told apart in a log.
  return std::to_string(static_cast<int>(id));
}
