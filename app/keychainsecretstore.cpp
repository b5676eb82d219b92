/*
 * Implements SecretStore over QtKeychain: Read, Write and Remove each build a job for m_service
 * and hand it to Run. Run sets the key, starts the job and pumps the nested wait for at most
 * m_bound. The result travels through a shared JobAnswer, so the finished handler stays valid
 * after Run has returned. A keychain error maps to Done, Missing (entry not found) or Unavailable,
 * which also covers a wait that ran out.
 */
#include "app/keychainsecretstore.h"

#include "common/pumpwait.h"

#include <memory>
#include <qt6keychain/keychain.h>

namespace qev {

namespace {

// What a job reports, shared with its finished handler so a late answer lands safely.
struct JobAnswer {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, QString key, std::chrono::milliseconds bound)
    : m_service(std::move(service))
    , m_key(std::move(key))
    , m_bound(bound) {}

SecretStore::Outcome KeychainSecretStore::Read(QString& secret) {
    QString text;
    const Outcome outcome = Run(new QKeychain::ReadPasswordJob(m_service), &text);
    // secret is left untouched unless the read succeeded.
    if (outcome == Outcome::Done)
        secret = text;
    return outcome;
}

SecretStore::Outcome KeychainSecretStore::Write(const QString& secret) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(secret);
    return Run(job, nullptr);
}

SecretStore::Outcome KeychainSecretStore::Remove() {
    return Run(new QKeychain::DeletePasswordJob(m_service), nullptr);
}

SecretStore::Outcome KeychainSecretStore::Run(QKeychain::Job* job, QString* text) {
    // The job deletes itself when it finishes, also after this wait has given up on it.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(m_key);
    auto answer = std::make_shared<JobAnswer>();
    // The handler holds the shared_ptr by value and its context object is the job, so it lives
    // exactly as long as the job.
    QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job* done) {
        answer->finished = true;
        answer->error = done->error();
        // Only a read job carries text; write and delete jobs leave it empty.
        if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            answer->text = read->textData();
    });
    job->start();
    // The wait ends when the handler marks finished or after m_bound, 2000 ms by default.
    PumpWait([&answer] { return answer->finished; }, static_cast<int>(m_bound.count()));
    if (!answer->finished)
        return Outcome::Unavailable;
    switch (answer->error) {
    case QKeychain::NoError:
        // Write and Remove pass a null text, so only Read copies the result out.
        if (text)
            *text = answer->text;
        return Outcome::Done;
    case QKeychain::EntryNotFound:
        return Outcome::Missing;
    default:
        return Outcome::Unavailable;
    }
}

} // namespace qev
