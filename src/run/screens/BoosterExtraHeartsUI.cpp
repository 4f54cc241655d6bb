/*
 * Gives the extra-hearts button its look and switches it with the booster's state. Dress must run
 * first: it adds the component and collects the button, heart, badge and pulse that the other
 * methods use, skipping those not found. A saved flag decides between a beating and a resting
 * heart, and Show reads it again through SetStateAnimator.
 */
#include "run/screens/BoosterExtraHeartsUI.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"

void HeartbeatPulse::OnEnable() {
  // The scale of x stands for y too, so the object should be scaled evenly. At a rest of 1 it
  // swings to 1.15 and back in 0.8 seconds.
  restScale_ = transform().localScale().x;
  engine::Tweens::Scale(transform(), restScale_ * peakScale, beatSeconds)
      .SetEase(engine::Ease::InOutQuad)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(this);
}

void HeartbeatPulse::OnDisable() {
  engine::Tweens::KillTarget(this);
  // Without this a stop in mid-beat would become the next rest scale: stopped at 1.1, the next
  // peak would be 1.265.
  transform().SetLocalScale({restScale_, restScale_, 1});
}

BoosterExtraHeartsUI* BoosterExtraHeartsUI::Dress(engine::GameObject* button) {
  if (!button) return nullptr;
  auto* look = button->AddComponent<BoosterExtraHeartsUI>();
  look->_button = engine::Ref<ButtonExtended>(button->GetComponent<ButtonExtended>());
  if (engine::Transform* icon = button->transform().Find("Icon")) {
    look->_image = engine::Ref<engine::Image>(icon->gameObject()->GetComponent<engine::Image>());
    look->_animator = engine::Ref<HeartbeatPulse>(icon->gameObject()->AddComponent<HeartbeatPulse>());
  }
  // The video badge on the button's upper right: the hearts cost a rewarded video.
  engine::Image* badge = popupkit::Picture("ImageAds", button, "UI/Icons/Video", {52, 50}, {70, 70});
  badge->SetRaycastTarget(false);
  look->_imageAds = engine::Ref<engine::GameObject>(badge->gameObject());
  return look;
}

void BoosterExtraHeartsUI::OnExtraHeartsActivated() {
  engine::PlayerPrefs::SetInt(EXTRA_HEART_CLICK, 1);
  engine::PlayerPrefs::Save();
  if (ButtonExtended* button = _button.Get()) button->SetEnabled(false);
  Hide();
}

void BoosterExtraHeartsUI::Hide() {
  if (engine::Image* image = _image.Get()) image->SetEnabled(false);
  // This switches off the whole icon object, which also ends the pulse through its OnDisable.
  if (HeartbeatPulse* pulse = _animator.Get()) pulse->gameObject()->SetActive(false);
  if (engine::GameObject* badge = _imageAds.Get()) badge->SetActive(false);
}

void BoosterExtraHeartsUI::Show() {
  if (engine::Image* image = _image.Get()) image->SetEnabled(true);
  if (HeartbeatPulse* pulse = _animator.Get()) pulse->gameObject()->SetActive(true);
  if (engine::GameObject* badge = _imageAds.Get()) badge->SetActive(true);
  if (ButtonExtended* button = _button.Get()) button->SetEnabled(true);
  // Comes last, because the heart was just switched on and must rest if the flag is already 1.
  SetStateAnimator();
}

void BoosterExtraHeartsUI::SetStateAnimator() {
  if (HeartbeatPulse* pulse = _animator.Get())
    pulse->SetEnabled(engine::PlayerPrefs::GetInt(EXTRA_HEART_CLICK, 0) != 1);
}

void BoosterExtraHeartsUI::OnExtraHeartsShow() {
  if (ButtonExtended* button = _button.Get()) button->SetEnabled(true);
}
