// The error shown when memory for some part of the run cannot be obtained and no more
// particular message names what it was for (the file objects name their buffers, the
// engines their stores and the line being processed).
#pragma once

inline constexpr char kMemoryShortage[] = "メモリが確保できません";
