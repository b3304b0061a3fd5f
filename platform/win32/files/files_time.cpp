// DOS date and time <-> FILETIME, in UTC.
#include "win32/files/files_internal.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t Days_From_Civil(int64_t year, unsigned month, unsigned day) {
    // Counting years from March puts the leap day at the end of the year, and the 400-year era
    // uses floor division so years before 0 work. Example: 1970-01-01 gives 0.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<int64_t>(day_of_era) - 719468;
}

void Civil_From_Days(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
    // Inverse of Days_From_Civil: day 0 gives 1970-01-01 and day -1 gives 1969-12-31.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned mp = (5 * day_of_year + 2) / 153;
    *day = day_of_year - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int64_t>(year_of_era) + era * 400 + (*month <= 2);
}

unsigned Days_In_Month(int64_t year, unsigned month) {
    static const unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1 to 12; DosDateTimeToFileTime checks the range before calling.
    return (month == 2 && leap) ? 29 : lengths[month - 1];
}

} // namespace

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dos_date, WORD* dos_time) {
    if (time == nullptr || dos_date == nullptr || dos_time == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t seconds;
    int64_t nanoseconds;
    win32::files::Unix_From_File_Time(*time, &seconds, &nanoseconds);
    // Floor division keeps the time of day in 0..86399 before 1970: -1 second is day -1 at 86399.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t in_day = seconds - days * 86400;
    int64_t year;
    unsigned month;
    unsigned day;
    Civil_From_Days(days, &year, &month, &day);
    // The DOS date keeps the year as an offset from 1980 in 7 bits, so only 1980 to 2107 fit.
    if (year < 1980 || year > 2107) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Nanoseconds are dropped and seconds are stored halved, so 13:45:31 packs as 13:45:30;
    // 1980-01-01 00:00:00 packs to date 33 and time 0.
    unsigned hour = static_cast<unsigned>(in_day / 3600);
    unsigned minute = static_cast<unsigned>(in_day % 3600 / 60);
    unsigned second = static_cast<unsigned>(in_day % 60);
    *dos_date = static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day);
    *dos_time = static_cast<WORD>((hour << 11) | (minute << 5) | (second / 2));
    return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dos_date, WORD dos_time, FILETIME* time) {
    int64_t year = 1980 + (dos_date >> 9);
    unsigned month = (dos_date >> 5) & 0x0F;
    unsigned day = dos_date & 0x1F;
    unsigned hour = dos_time >> 11;
    unsigned minute = (dos_time >> 5) & 0x3F;
    unsigned second = (dos_time & 0x1F) * 2u;
    // The month test comes before Days_In_Month, so its table is only indexed with 1 to 12; the
    // doubled seconds field can reach 62 and the hour 31, which the range tests refuse.
    if (time == nullptr || month < 1 || month > 12 || day < 1 || day > Days_In_Month(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t seconds =
        Days_From_Civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    *time = win32::files::File_Time_From_Unix(seconds, 0);
    return TRUE;
}
