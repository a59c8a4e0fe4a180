#pragma once

#include <QString>

// The settings password as the settings file holds it: a salted Argon2id hash in libsodium's text
// form ("$argon2id$..."), or, in files written before hashing, the password in clear text. An empty
// value means that no password is set and matches only an empty entry.
namespace password_rules {

// A fresh salted hash of the password (a new salt every time).
QString MakeStoredForm(const QString& password);
bool IsStoredForm(const QString& value);

// Whether an entry matches the value of the settings file. Clear-text values are compared in
// constant time.
bool Matches(const QString& entry, const QString& value);

// What the settings window keeps aside after a matching entry: the value itself when it is in
// stored form, otherwise the stored form of the entry, so the next save replaces clear text.
QString ValueToKeepAside(const QString& entry, const QString& value);

// The value "保存退出" writes: the stored form of a newly typed password, or the kept-aside value
// (hashed when it is not in stored form yet).
QString ValueToStore(const QString& newPassword, const QString& keptAside);

} // namespace password_rules
