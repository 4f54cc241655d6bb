#pragma once

namespace engine {
class GameObject;
}
class NewSongItemView;
class PlayButton;
class SongItemView;

// The song rows' looks, built from the UI kit's pictures: templates the song lists copy.
namespace songcells {

// Height of a row in layout units; the lists give every row this height.
constexpr float kRowHeight = 204.0f;
constexpr float kRowWidth = 1000.0f;

// An older-style row under parent, active, with every reference the row uses.
SongItemView* BuildSongItemTemplate(engine::GameObject* parent);
// A newer-style row: the older row's parts plus the spinning thumbnail and the separator line.
NewSongItemView* BuildNewSongItemTemplate(engine::GameObject* parent);
// The screen's play button: a kit button with a label and the play and video icons.
PlayButton* BuildPlayButton(engine::GameObject* parent);

}  // namespace songcells
