/*
 * Answers the radio query straight from the device settings, keeping no state.
 */
#include "platform/device/Morlix.h"

#include "platform/device/DeviceSettings.h"

int TelephonyRadiosGetRadio() {
  return device::currentRadio();
}
