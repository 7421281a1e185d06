#pragma once
// The application object of the window tests, with its error box answered by a recorder.

#include <QPoint>
#include <QString>
#include <utility>
#include <vector>

struct RecordedError {
    QString Title;
    QString Text;
};

/// The error boxes shown since the last call, oldest first.
std::vector<RecordedError> TakeErrors();

/// Lets queued events (layouts, paints) run.
void ProcessEvents();

#include <ostream>

/// Lets GoogleTest print Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << '(' << point.x() << ", " << point.y() << ')';
}
