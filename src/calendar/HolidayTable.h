#pragma once

#include <cstddef>

namespace vorendel::calendar {

// One day of the published list: the date as yyyymmdd and the holiday's name.
struct PublishedHoliday {
    int date;
    const char16_t *name;
};

// The national holidays as the Cabinet Office published them, made by
// tools/make-holiday-table (HolidayTable.cpp), in date order, for every
// year from FirstPublishedYear to LastPublishedYear.
extern const int FirstPublishedYear;
extern const int LastPublishedYear;
extern const PublishedHoliday PublishedHolidays[];
extern const std::size_t PublishedHolidayCount;

}  // namespace vorendel::calendar
