/*
 * Subscribes once to the drop-down's change event and passes each index on; without a drop-down,
 * Start leaves nothing connected.
 */
#include "shell/tools/ArtThemeOptions.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/ui/Dropdown.h"

void ArtThemeOptions::Start() {
  engine::Dropdown* control = dropdown.Get();
  if (!control) return;
  // The handler may outlive this component.
  engine::Ref<ArtThemeOptions> self(this);
  control->onValueChanged.Add([self](int index) {
    if (ArtThemeOptions* options = self.Get()) options->OnValueChanged(index);
  });
}

void ArtThemeOptions::OnValueChanged(int index) {
  engine::Log::Info(engine::Format("Dropdown value:  {0}", index));
}
