#pragma once

#include "common/buildanswer.h"

#include <QUrl>

namespace qev {

// The running program's build number (the fourth part of its version); -1 when unreadable.
int OwnBuildNumber();
// Asks the setup server, unless the own build is unknown; every failure means no newer build.
BuildCheck CheckNewBuild(const QUrl& url, int ownBuild);

} // namespace qev
