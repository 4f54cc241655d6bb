#pragma once

#include "ui/Popup.h"

class LocalizedText;

// The rate prompt; its stars and store link come with the rate prompt itself.
class RatePopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
};
