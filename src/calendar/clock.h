#pragma once

#include <QDateTime>

// Where the main window reads the time; tests put a clock of their own in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// The clock label's text: "2017-09-04  08:05:03".
QString ClockText(const QDateTime& now);
// The tick whose time reads exactly this starts the midnight refresh.
bool IsMidnightRefreshTick(const QDateTime& now);
