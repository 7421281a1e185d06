#pragma once
// Where controls and forms hand their events. The application object, while it exists,
// installs the dispatcher that shows an error a handler raises; this file knows no form and no
// application, so controls and forms need not include the application object.

#include <functional>

/// Runs an event handler through the installed dispatcher, or directly when there is none.
void DispatchEvent(const std::function<void()>& handler);

using EventDispatcher = std::function<void(const std::function<void()>& handler)>;

/// Installs the dispatcher DispatchEvent goes through; an empty one removes it.
void SetEventDispatcher(EventDispatcher dispatcher);
