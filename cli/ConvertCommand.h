#pragma once

#include <QStringList>

/// The convert command: parses its options (`arguments` start with "convert") and converts
/// each picture, going on after a failure. Returns 0, 1 when any picture failed, 2 for a
/// usage error.
int RunConvertCommand(const QStringList& arguments);
