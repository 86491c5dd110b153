// The physics layers gameplay relies on. Every hole owns one layer: the player's hole 10,
// the robots 11 upwards, one each, so that what a hole captures falls only into that hole.
#pragma once

namespace Gulpan {

class LayerMgr {
  public:
    static constexpr int Default = 0;
    static constexpr int Building = 8;
    static constexpr int Trigger = 9;
    static constexpr int Player = 10;
    static constexpr int Robot = 11;
};

}  // namespace Gulpan
