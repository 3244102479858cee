#pragma once
// For tests: puts the toolkit's process-wide state back to how a program
// starts (display pass, recorded animations and feedback, runtime classes,
// device version, screen, notification observers, application).

namespace ui {

void resetForTesting();

}  // namespace ui
