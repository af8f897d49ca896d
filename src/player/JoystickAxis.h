#pragma once
// Which axes a joystick reports.

enum class JoystickAxis { All = 0, Horizontal = 1, Vertical = 2 };
