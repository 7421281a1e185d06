#pragma once

#include <QIcon>

/// The program's icon, MAINICON: a page of text art, drawn at 16, 24, 32 and 48 pixels.
QIcon MainIcon();
