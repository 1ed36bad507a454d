#pragma once
// The answer screen's HTML renderer, for other features that show answer HTML (research answers).
#include "features/answer/widgets/answer_html_view.h"
