#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The settings password as the settings file holds it: a salted Argon2id hash in libsodium's text
// form ("$argon2id$..."), or, in files written before hashing, the password in clear text. An empty
// value means that no password is set and matches only an empty entry.
namespace password_rules {

// A fresh salted hash of the password (a new salt every time); the empty text when hashing failed
// (out of memory, for instance).
QString MakeStoredForm(const QString& password);

// The hash MakeStoredForm uses: libsodium's unless a test has put another in (nullptr puts it back).
// It returns the stored form, or the empty text for a failure.
using HashFunction = QString (*)(const QByteArray& password);
void SetHashFunction(HashFunction function);
bool IsStoredForm(const QString& value);

// Whether an entry matches the value of the settings file. Clear-text values are compared in
// constant time.
bool Matches(const QString& entry, const QString& value);

// What the settings window keeps aside after a matching entry: the value itself when it is in
// stored form, otherwise the stored form of the entry, so the next save replaces clear text. When
// hashing fails the clear-text value itself is kept, which still matches.
QString ValueToKeepAside(const QString& entry, const QString& value);

// The value "保存退出" writes: the stored form of a newly typed password, or the kept-aside value
// (hashed when it is not in stored form yet). Nothing when hashing failed: the caller must not store.
std::optional<QString> ValueToStore(const QString& newPassword, const QString& keptAside);

} // namespace password_rules
