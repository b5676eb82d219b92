/*
 * Reads the running build number from the fourth version part, and asks the server about newer
 * builds only when that number is not negative.
 */
#include "app/buildcheck.h"

#include "app/httpgettext.h"
#include "common/versioninfo.h"

namespace qev {

int OwnBuildNumber() {
    return BuildAnswerField(VersionPart(3).toLatin1());
}

BuildCheck CheckNewBuild(const QUrl& url, int ownBuild) {
    if (ownBuild < 0)
        return {};
    return EvaluateBuildAnswer(HttpGetText(url), ownBuild);
}

} // namespace qev
