#pragma once

#include <set>

#include "engine/Component.h"

// Which chart notes the cats have eaten in this chart's run: a note eaten again after a rewind
// counts once, and the closing note the track adds after a long last note is not a chart note.
class EatenNoteTally : public engine::Component {
 public:
  // Adds a tally to the loaded gameplay scene.
  static void AttachToRun();
  // The tally of the loaded scene, or null.
  static EatenNoteTally* Find();

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  // Distinct notes of the loaded chart eaten since it was read.
  int DistinctChartNotesEaten() const;

 private:
  std::set<int> eaten_;
};
