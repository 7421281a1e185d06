#pragma once
// The calibration window's lists for `tessaro-cli calibrate`, made offscreen.

#include "HelperWire.h"

/// Writes the list asked for on standard output; fails with the font's or the list's error.
void RunCalibration(const CalibrateRequest& request);
