#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QUrl>

namespace qev {

// What the setup server knows of builds newer than the running one.
struct BuildCheck {
    bool newer = false;
    bool mandatory = false;
};

// The running program's build number (the fourth part of its version); -1 when unreadable.
int OwnBuildNumber();
// A field of the answer as an integer: digits with an optional sign and nothing else, -1
// otherwise (so "1\r\n" is unreadable, as a line end after the flag must be).
int BuildAnswerField(QByteArrayView text);
// The answer "N,F": N the newest build, F 1 when the update is mandatory.
BuildCheck EvaluateBuildAnswer(const QByteArray& body, int ownBuild);
// Asks the setup server, unless the own build is unknown; every failure means no newer build.
BuildCheck CheckNewBuild(const QUrl& url, int ownBuild);

} // namespace qev
