#include "KorvelToggleButton.h"
