#pragma once

#include "calendar/clock.h"

// A clock that reads whatever time the test sets.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime now) : now(std::move(now)) {}
    QDateTime Now() const override { return now; }
    QDateTime now;
};
