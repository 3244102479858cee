#pragma once
// The telephony utility library. On Linux the radio type comes from
// settings; DeviceSettings.h describes them and the test API.

// The device's radio type, a small integer: 5, 9, 10 and 11 are the radios
// of the Yolt baseband family; the named profiles use 5 for Yolt and 4 for
// Vesk devices.
int TelephonyRadiosGetRadio();
