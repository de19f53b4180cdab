#pragma once

#include "platform/UrlEvents.h"

// No URL reaches it from outside: tests and scenarios deliver them.
class SimUrlEvents final : public UrlEvents {
    Q_OBJECT
public:
    explicit SimUrlEvents(QObject* parent = nullptr) : UrlEvents(parent) {}

    using UrlEvents::deliver;
    using UrlEvents::hasHandler;
};
