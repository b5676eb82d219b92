/*
 * Keeps the remembered login in a QSettings user store, with the password optionally in a
 * SecretStore keyring. Loading reads the flag, then the ID, then the password, stopping at the
 * first absent value. Saving either writes ID and password, or removes all three keys, then
 * flushes with sync.
 */
#include "app/credentialstore.h"

#include "common/usersettings.h"
#include "session/codec/linecodec.h"

namespace qev {

namespace {
QString Key(const char* name) {
    return QString::fromLatin1(name);
}
} // namespace

Credentials LoadCredentials(QSettings& user, SecretStore* keyring) {
    Credentials c;
    // The flag is read from the RegisterPassword key, which SaveCredentials only ever writes as
    // true and removes when unticked.
    const QVariant ticked = user.value(Key(UserKeys::RegisterPassword));
    if (!ticked.isValid())
        return c;
    c.ticked = ticked.toBool();
    const QVariant id = user.value(Key(UserKeys::Id));
    if (!id.isValid())
        return c;
    c.id = id.toString();
    const QVariant password = user.value(Key(UserKeys::Password));
    if (!password.isValid()) {
        // With no user-store password the keyring is read only for a ticked login; Read's outcome
        // is not checked here.
        if (keyring && c.ticked)
            keyring->Read(c.password);
        return c;
    }
    // A password that does not decipher reads as empty.
    c.password = QString::fromUtf8(LineDecipher(password.toString().toLatin1()));
    return c;
}

void SaveCredentials(QSettings& user, const Credentials& c, SecretStore* keyring) {
    user.setValue(Key(UserKeys::SavePassword), c.ticked);
    if (c.ticked) {
        user.setValue(Key(UserKeys::Id), c.id);
        // Only a successful keyring write removes the enciphered copy; without a keyring or on any
        // other outcome the password is stored enciphered instead.
        if (keyring && keyring->Write(c.password) == SecretStore::Outcome::Done)
            user.remove(Key(UserKeys::Password));
        else
            user.setValue(Key(UserKeys::Password), QString::fromLatin1(LineCipher(c.password.toUtf8())));
        user.setValue(Key(UserKeys::RegisterPassword), true);
    } else {
        // The keyring is asked only when something was saved, so a login with the box unticked
        // never waits for a keyring.
        const bool wasSaved = user.contains(Key(UserKeys::RegisterPassword));
        user.remove(Key(UserKeys::Id));
        user.remove(Key(UserKeys::Password));
        user.remove(Key(UserKeys::RegisterPassword));
        if (keyring && wasSaved)
            keyring->Remove();
    }
    user.sync();
}

} // namespace qev
