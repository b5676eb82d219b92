#pragma once

#include "app/secretstore.h"

#include <QSettings>
#include <QString>

namespace qev {

// The saved login: whether the box was ticked, the ID as typed and the password. The user store
// keeps the flag and the ID; the password goes to the keyring when one answers, else into the
// user store enciphered with the line cipher. Reading stops at the first missing or unreadable
// value, so a missing flag gives an unticked box and empty fields; errors are never reported.
struct Credentials {
    bool ticked = false;
    QString id;
    QString password;
};

// A password in the user store is the newer one (a save that reaches the keyring removes it), so
// the keyring is asked only when the user store has none. Without a keyring only the user store
// is used.
Credentials LoadCredentials(QSettings& user, SecretStore* keyring = nullptr);
// Ticked: keeps ID and password, moving a password saved in the user store into the keyring;
// unticked: removes them from both (the keyring only when something was saved). "sp" records
// the box either way.
void SaveCredentials(QSettings& user, const Credentials& credentials, SecretStore* keyring = nullptr);

} // namespace qev
