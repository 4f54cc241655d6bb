#pragma once

#include "ui/Popup.h"

class LocalizedText;

// The feedback popup; its form and hidden commands come with the tester tools.
class FeebackPopup : public Popup {
 public:
  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
};
