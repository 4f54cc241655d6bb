#include "run/screens/GuideUI.h"

#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "ui/AnimatedUI.h"
#include "ui/localization/LocalizedText.h"

void GuideUI::InitGuideMessage() {
  // A player who has seen a result knows the game: one line is enough.
  const bool seasoned = TrackCounter::GetCounter(SongEvent::song_result) > 0;
  if (LocalizedText* t = title.Get())
    t->ChangeTranslationKey(seasoned ? "message_guide_play_new" : "message_guide_title");
  if (LocalizedText* s = subtitle.Get()) {
    if (!seasoned) s->ChangeTranslationKey("message_guide_subtitle");
    s->gameObject()->SetActive(!seasoned);
  }
}

void GuideUI::GuideShow() {
  showing_ = true;
  InitGuideMessage();
  if (AnimatedUI* a = animatedUI.Get()) a->Appear();
}

void GuideUI::GuideHide() {
  showing_ = false;
  if (AnimatedUI* a = animatedUI.Get()) a->Disappear();
}
