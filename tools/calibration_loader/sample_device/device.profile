# Device-property answers of the sample device (platform/device profile file).
DisplayPanelIdentity = SAMPLE-PANEL-0001
DisplayDriverICChipID = <0a1b2c3d>
