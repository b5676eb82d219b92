#pragma once

#include <QString>

namespace qev {

// One secret kept outside the settings files: the desktop's keyring, or a stand-in in tests.
// Every call answers within a bound; a keyring that does not answer in time counts as absent.
class SecretStore {
public:
    enum class Outcome {
        Done,       // read, written or removed
        Missing,    // the keyring answered: no such secret
        Unavailable // no keyring, a refusal, or no answer in time
    };

    virtual ~SecretStore() = default;
    virtual Outcome Read(QString& secret) = 0;
    virtual Outcome Write(const QString& secret) = 0;
    virtual Outcome Remove() = 0;
};

} // namespace qev
