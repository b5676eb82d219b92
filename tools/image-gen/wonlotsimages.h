#pragma once

#include "artwork.h"

namespace qev::art {

// "QEV2016_WONLOTS_…": the won-lots screen's background and its buttons.
QList<Named> WonLotsImages();

} // namespace qev::art
