#pragma once

#include <string>
#include <vector>

/// The convert command: parses its options (`arguments` follow "convert") and converts each
/// picture, going on after a failure. Returns 0, 1 when any picture failed, 2 for a usage
/// error.
int RunConvertCommand(const std::vector<std::string>& arguments);
