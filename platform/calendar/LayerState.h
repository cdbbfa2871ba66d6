// The calendar store's state: one record, `platcalendar`, valid when default-constructed.
#pragma once

struct PlatCalendarState {
    // The store's folder a program set (setcalendarstore); empty: the default under $XDG_DATA_HOME.
    char root[1024] = {};
};
extern constinit PlatCalendarState platcalendar;
