// A hole's swallow counters for the current match, as the profile's records read them.
#pragma once

namespace Gulpan {

struct BasePlayerInfo {
    int KillCount = 0;
    int CarCount = 0;
    int LouCount = 0;
    int PeopleCount = 0;
    int PoliceCount = 0;
};

}  // namespace Gulpan
