#pragma once

#include <string>
#include <vector>

/// The calibrate command: parses its options (`arguments` follow "calibrate"), runs the
/// calibration window's commands with the window hidden and prints the list asked for.
/// Returns 0, 1 on failure, 2 for a usage error.
int RunCalibrateCommand(const std::vector<std::string>& arguments);
