/*
 * Keeps one dispatcher in a function-local static; when it is empty, DispatchEvent calls the
 * handler directly.
 */
#include "Dispatch.h"

namespace {

EventDispatcher& Dispatcher() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

} // namespace

void DispatchEvent(const std::function<void()>& handler) {
    if (const EventDispatcher& dispatcher = Dispatcher())
        dispatcher(handler);
    else
        handler();
}

void SetEventDispatcher(EventDispatcher dispatcher) {
    Dispatcher() = std::move(dispatcher);
}
