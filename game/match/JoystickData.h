// What the joystick reports while the finger drags: the direction and how far, relative to
// the knob's reach. One instance per joystick, reused for every report.
#pragma once

namespace Gulpan {

struct JoystickData {
    float radians = 0;   // counter-clockwise from screen right, -pi to pi
    float angle = 0;     // the same in degrees
    float angle360 = 0;  // degrees brought into 0 to 360
    float power = 0;     // drag length / joystickRadius (at most 1 when there is a knob)
};

}  // namespace Gulpan
