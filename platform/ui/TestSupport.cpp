/*
 * Keeps no state of its own: one call runs the resets of the toolkit's parts one after another,
 * display pass first and application last, and reaches the device, screen and notification centre
 * through their shared instances.
 */
#include "platform/ui/TestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"

namespace ui {

void resetForTesting() {
  DisplayPass::resetForTesting();
  clearRecordedViewAnimations();
  clearRecordedFeedback();
  resetRuntimeClassesForTesting();
  Device::current().resetForTesting();
  Screen::mainScreen().resetForTesting();
  NotificationCenter::defaultCenter().resetForTesting();
  Application::resetForTesting();
}

}  // namespace ui
