#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <memory>

/// Runs one command line; returns the exit code: 0 done, 1 failed, 2 usage error.
int RunCli(const QStringList& arguments);

/// The calibrate command; `arguments` start with "calibrate".
int RunCalibrateCli(const QStringList& arguments);

/// The application object for commands that make windows (hidden ones).
std::unique_ptr<QCoreApplication> CreateWidgetApplication(int& argc, char** argv);
