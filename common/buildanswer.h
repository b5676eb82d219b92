#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace qev {

// What the setup server knows of builds newer than the running one.
struct BuildCheck {
    bool newer = false;
    bool mandatory = false;
};

// A field of the answer as an integer: digits with an optional sign and nothing else, -1
// otherwise (so "1\r\n" is unreadable, as a line end after the flag must be).
int BuildAnswerField(QByteArrayView text);
// The answer "N,F": N the newest build, F 1 when the update is mandatory.
BuildCheck EvaluateBuildAnswer(QByteArrayView body, int ownBuild);

} // namespace qev
