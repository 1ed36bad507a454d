#pragma once
// The answers' video copies, for start-up's housekeeping (it clears what earlier runs left).
#include "features/answer/widgets/answer_video_cache.h"
