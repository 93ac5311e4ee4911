// WrapMode: what a clip does past its end, and the mapping from a running time to a time in the clip.
#pragma once

namespace eng {

// Default defers to the next level (state → clip → player); when every level says Default, Once.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// Time inside a clip of `length` for a running time `t` (which may be past the end or negative).
float WrapTime(WrapMode mode, float t, float length);

}  // namespace eng
