#pragma once

#include "app/secretstore.h"

#include <chrono>

namespace QKeychain {
class Job;
}

namespace qev {

// The secret in the desktop's Secret Service, through QtKeychain. Each call waits for the
// keyring in the shared nested wait, at most `bound`; a job that outlives the wait finishes (and
// deletes itself) later without touching this object. Never falls back to a plain-text store.
class KeychainSecretStore final : public SecretStore {
public:
    static constexpr std::chrono::milliseconds DefaultBound{2000};

    KeychainSecretStore(QString service, QString key, std::chrono::milliseconds bound = DefaultBound);

    Outcome Read(QString& secret) override;
    Outcome Write(const QString& secret) override;
    Outcome Remove() override;

private:
    Outcome Run(QKeychain::Job* job, QString* text);

    QString m_service;
    QString m_key;
    std::chrono::milliseconds m_bound;
};

} // namespace qev
