#include "KorvelTapButton.h"
