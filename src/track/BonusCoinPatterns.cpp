#include "track/BonusCoinPatterns.h"

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "track/BonusCoin.h"
#include "track/BonusCoinPattern.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"

namespace {

using Lane = HelperNoteFormat::LaneType;

struct CoinSpot {
  Lane lane;
  int row;
};

engine::GameObject* MakeCoin(engine::GameObject* side, Lane lane, int row, bool last) {
  auto* coin = engine::GameObject::Create("Coin", side);
  coin->SetTag(BonusCoinPatterns::kCoinTag);
  coin->transform().SetLocalPosition({0.0f, static_cast<float>(row) * BonusCoinPatterns::kRowSpacing, 0.0f});
  // The placeholder square is 0.32 units wide; twice that is about a note's size.
  auto* picture = coin->AddComponent<engine::SpriteRenderer>();
  picture->sprite = engine::Sprite::Create(BonusCoinPatterns::kCoinPicture);
  // Gold, and invisible until the pattern fades in.
  picture->color = engine::Color{1.0f, 0.84f, 0.2f, 0.0f};
  picture->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  coin->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  auto* box = coin->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  box->size = {BonusCoinPatterns::kCoinSize / 2.0f, BonusCoinPatterns::kCoinSize / 2.0f};
  auto* move = coin->AddComponent<EatableMove>();
  move->isEatableNote = false;
  auto* bonus = coin->AddComponent<BonusCoin>();
  bonus->lane = lane;
  bonus->coinImage = engine::Ref<engine::SpriteRenderer>(picture);
  bonus->isLastCoin = last;
  return coin;
}

// The right half's last spot is the coin that ends the pattern; spots go bottom to top.
engine::GameObject* MakePattern(engine::GameObject* parent, const char* name, const std::vector<CoinSpot>& left,
                                const std::vector<CoinSpot>& right) {
  auto* root = engine::GameObject::Create(name, parent);
  // The coins take their lanes and fade in when the pattern wakes, with both halves in place.
  root->SetActive(false);
  auto* leftSide = engine::GameObject::Create("Left", root);
  auto* rightSide = engine::GameObject::Create("Right", root);
  for (const CoinSpot& s : left) MakeCoin(leftSide, s.lane, s.row, false);
  for (std::size_t i = 0; i < right.size(); ++i)
    MakeCoin(rightSide, right[i].lane, right[i].row, i + 1 == right.size());
  auto* pattern = root->AddComponent<BonusCoinPattern>();
  pattern->_leftSide = engine::Ref<engine::Transform>(&leftSide->transform());
  pattern->_rightSide = engine::Ref<engine::Transform>(&rightSide->transform());
  root->SetActive(true);
  return root;
}

// Full rows: a cat anywhere under its two lanes catches at least one coin of every row.
std::vector<CoinSpot> Rows(int rows, bool left) {
  std::vector<CoinSpot> out;
  const Lane lanes[2][3] = {{Lane::One, Lane::One_half, Lane::Two}, {Lane::Three, Lane::Three_half, Lane::Four}};
  for (int r = 0; r < rows; ++r) {
    for (Lane lane : lanes[left ? 0 : 1]) out.push_back({lane, r});
  }
  return out;
}

std::vector<CoinSpot> Zigzag(bool left) {
  const Lane path[2][5] = {{Lane::Two, Lane::One_half, Lane::One, Lane::One_half, Lane::Two},
                           {Lane::Three, Lane::Three_half, Lane::Four, Lane::Three_half, Lane::Three}};
  std::vector<CoinSpot> out;
  for (int r = 0; r < 5; ++r) out.push_back({path[left ? 0 : 1][r], r});
  return out;
}

}  // namespace

void BonusCoinPatterns::RegisterTemplates() {
  engine::Prefabs::Register(kTutorial, [](engine::GameObject* p) {
    return MakePattern(p, "Coin Pattern Tutorial", Rows(2, true), Rows(2, false));
  });
  engine::Prefabs::Register(
      kRows, [](engine::GameObject* p) { return MakePattern(p, "Coin Pattern Rows", Rows(3, true), Rows(3, false)); });
  engine::Prefabs::Register(kZigzag, [](engine::GameObject* p) {
    return MakePattern(p, "Coin Pattern Zigzag", Zigzag(true), Zigzag(false));
  });
}
