// Fuzz targets run in UTC: with TZ unset, every local time stamp asks the
// system for the zone again, which costs more than most parsers' work.
#include <cstdlib>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}
