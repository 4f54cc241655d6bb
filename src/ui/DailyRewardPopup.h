#pragma once

#include "ui/Popup.h"

class LocalizedText;

// The daily reward track's popup; its rows come with the economy's daily rewards.
class DailyRewardPopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
};
