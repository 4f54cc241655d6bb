/*
 * Builds the play guide's object tree under the home menu and hands the parts to a GuideUI. The
 * component sits on a holder, and everything visible hangs from one child root: the shared text
 * box, a group for each design and the two dialogs. The helpers above Build each make one kind of
 * part, and Build stores the results in the component's Refs before it calls the methods that use
 * them.
 */
#include <string>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "run/screens/GuideUI.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/TutorialUI.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;

constexpr engine::Color kPill = engine::Color::FromRgb(0x4A2F3C, 0.62f);
constexpr engine::Color kSubtitle = engine::Color::FromRgb(0xFFE7A8);
// The hands stand under the cats, in the middle of each cat's half of the screen.
constexpr float kHandX = 270.0f;
constexpr float kHandY = 215.0f;

// Stretching the group over its parent keeps the same middle, so positions inside nested groups
// can be read as offsets from the holder's centre.
engine::GameObject* Group(const std::string& name, engine::GameObject* parent) {
  return popupkit::Stretched(name, parent)->gameObject();
}

LocalizedText* Line(const std::string& name, engine::GameObject* parent, Vector2 size, int fontSize,
                    engine::Color colour) {
  LocalizedText* line = popupkit::Label(name, parent, {0, 0}, size, fontSize, colour, true);
  line->Text()->SetOutlineColor(popupkit::kInk);
  // The outline grows with the text: size 60 gives 4 and size 44 about 2.9. The float divisor
  // keeps the fraction that integer division would drop.
  line->Text()->SetOutlineWidth(fontSize / 15.0f);
  line->Text()->SetRaycastTarget(false);
  return line;
}

// A pill holding one line, fading in and out.
AnimatedUIFade* TextBox(const std::string& name, engine::GameObject* parent, Vector2 position, Vector2 size,
                        int fontSize, engine::Color colour, LocalizedText** line) {
  // The line's box is the pill less 80 across and 30 down, so a 780 by 150 pill holds a 700 by 120
  // line. The line goes back through the pointer because the return value is the fade.
  engine::Image* pill = popupkit::Picture(name, parent, "UI/Panel", position, size);
  pill->SetColor(kPill);
  // With raycasts off, the pill does not take touches meant for what lies under it.
  pill->SetRaycastTarget(false);
  *line = Line("Line", pill->gameObject(), {size.x - 80.0f, size.y - 30.0f}, fontSize, colour);
  return AddAnimatedUI<AnimatedUIFade>(pill->gameObject(), 0.1f);
}

// A pointing hand whose fingertip presses where the cat's finger goes, with a ring that keeps
// rippling out under it.
engine::GameObject* PressingHand(const std::string& name, engine::GameObject* parent, Vector2 position) {
  auto* spot = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {150, 150});
  auto* ringRect = popupkit::Rect("Ring", spot->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130});
  auto* ring = ringRect->gameObject()->AddComponent<PointerShape>();
  ring->kind = PointerShape::Kind::Ring;
  ring->SetRaycastTarget(false);
  // The tween names only its end scale, so the start is set here first. The 130-unit ring grows
  // from 78 to 149.5 units across in each 0.9-second loop.
  ringRect->transform().SetLocalScale({0.6f, 0.6f, 1});
  engine::Tweens::Scale(ringRect->transform(), engine::Vector3{1.15f, 1.15f, 1}, 0.9f)
      .SetLoops(-1)
      .SetUpdate(true)
      .SetTarget(ringRect);
  auto* handRect = popupkit::Rect("Hand", spot->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150});
  // The pivot is the middle of the top edge, so that point of the hand lands on the ring's centre
  // and the rest hangs below it.
  handRect->SetPivot({0.5f, 1.0f});
  auto* hand = handRect->gameObject()->AddComponent<PointerShape>();
  hand->kind = PointerShape::Kind::Hand;
  hand->SetRaycastTarget(false);
  return spot->gameObject();
}

// A speech bubble over one cat for the first tutorial's one-side hints.
AnimatedUIZoom* Dialog(const std::string& name, engine::GameObject* parent, Vector2 position, const char* key) {
  engine::Image* bubble = popupkit::Picture(name, parent, "UI/Panel", position, {420, 130});
  bubble->SetRaycastTarget(false);
  LocalizedText* line = popupkit::Label("Line", bubble->gameObject(), {0, 0}, {370, 100}, 40, popupkit::kInk, true);
  line->ChangeTranslationKey(key);
  auto* zoom = AddAnimatedUI<AnimatedUIZoom>(bubble->gameObject(), 0.0f);
  // The 420 by 130 bubble starts at 294 by 91, and OutBack carries it a little past full size
  // before it settles.
  zoom->startScale = {0.7f, 0.7f, 1};
  zoom->appearEasing = engine::Ease::OutBack;
  return zoom;
}

}  // namespace

GuideUI* GuideUI::Build(engine::GameObject* menuRoot) {
  auto* holderRect = popupkit::Rect("PlayGuide", menuRoot, {0.5f, 0}, {0.5f, 0}, {0, 330}, {1080, 190});
  engine::GameObject* holder = holderRect->gameObject();
  auto* guide = holder->AddComponent<GuideUI>();
  engine::GameObject* root = Group("Guide", holder);
  guide->guideGO = engine::Ref<engine::GameObject>(root);

  LocalizedText* left = nullptr;
  // This box hangs from the root and not from a design group, so both designs share it.
  AnimatedUIFade* leftBox = TextBox("TextBoxLeft", root, {0, 0}, {780, 150}, 60, engine::Color::White(), &left);
  guide->textGuideLeft = engine::Ref<LocalizedText>(left);
  guide->textBox.emplace_back(leftBox);

  // The current design: a hand pressing under each cat.
  engine::GameObject* newer = Group("NewGuide", root);
  guide->newGuideUIs.emplace_back(newer);
  // The holder is 1080 wide, so each half is 540 and its middle lies 270 from the centre.
  engine::GameObject* newLeft = PressingHand("LeftHand", newer, {-kHandX, kHandY});
  engine::GameObject* newRight = PressingHand("RightHand", newer, {kHandX, kHandY});

  // The older design: play marks at the ends of the pill and the second line under it.
  engine::GameObject* older = Group("OldGuide", root);
  guide->oldGuideUIs.emplace_back(older);
  engine::Image* oldLeft = popupkit::Picture("LeftHand", older, "UI/Icons/Play", {-320, 0}, {84, 84});
  engine::Image* oldRight = popupkit::Picture("RightHand", older, "UI/Icons/Play", {320, 0}, {84, 84});
  oldLeft->SetRaycastTarget(false);
  oldRight->SetRaycastTarget(false);
  LocalizedText* right = nullptr;
  // Being inside the older group, this box is seen only with that design. Its fade still joins
  // textBox, so it is told to appear and disappear along with the shared box.
  AnimatedUIFade* rightBox = TextBox("TextBoxRight", older, {0, -125}, {620, 100}, 44, kSubtitle, &right);
  guide->textGuideRight = engine::Ref<LocalizedText>(right);
  guide->textBox.emplace_back(rightBox);

  // Each side lists its hand from both designs, so the hand hints can switch a side without asking
  // which design is in use.
  guide->leftCatGuideUIs = {engine::Ref<engine::GameObject>(newLeft),
                            engine::Ref<engine::GameObject>(oldLeft->gameObject())};
  guide->rightCatGuideUIs = {engine::Ref<engine::GameObject>(newRight),
                             engine::Ref<engine::GameObject>(oldRight->gameObject())};

  // Each dialog shares its hand's x and sits 210 higher, at 215 + 210 = 425.
  AnimatedUIZoom* leftDialog = Dialog("LeftDialog", root, {-kHandX, kHandY + 210}, "message_guide_tutorial_left_swipe");
  AnimatedUIZoom* rightDialog =
      Dialog("RightDialog", root, {kHandX, kHandY + 210}, "message_guide_tutorial_right_swipe");
  guide->leftDialogTutorial = engine::Ref<AnimatedUI>(leftDialog);
  guide->rightDialogTutorial = engine::Ref<AnimatedUI>(rightDialog);

  guide->SetGuideTexts();
  // This has to come after the Refs are filled, since GuideHide skips empty ones and would leave
  // those parts in view.
  guide->GuideHide();
  return guide;
}
