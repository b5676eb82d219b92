#pragma once

#include <QImage>

namespace qev::art {

// The program's icon (desktop menu, window list) at one square size in pixels.
QImage AppIcon(int px);

// The sizes the desktop's hicolor theme is given.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace qev::art
