#include "settings/password_rules.h"

#include <sodium.h>

namespace password_rules {
namespace {

const QString kPrefix = QStringLiteral("$argon2id$");

bool EnsureSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString MakeStoredForm(const QString& password) {
    if (!EnsureSodium())
        return {};
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsStoredForm(const QString& value) { return value.startsWith(kPrefix); }

bool Matches(const QString& entry, const QString& value) {
    if (!EnsureSodium())
        return false;
    const QByteArray entryBytes = entry.toUtf8();
    if (IsStoredForm(value)) {
        const QByteArray stored = value.toLatin1();
        return crypto_pwhash_str_verify(stored.constData(), entryBytes.constData(), quint64(entryBytes.size())) == 0;
    }
    // Clear text (or empty): compare digests so the time does not depend on where the texts differ.
    const QByteArray valueBytes = value.toUtf8();
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(entryBytes.constData()),
                       size_t(entryBytes.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(valueBytes.constData()),
                       size_t(valueBytes.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}

QString ValueToKeepAside(const QString& entry, const QString& value) {
    return IsStoredForm(value) ? value : MakeStoredForm(entry);
}

QString ValueToStore(const QString& newPassword, const QString& keptAside) {
    if (!newPassword.isEmpty())
        return MakeStoredForm(newPassword);
    return IsStoredForm(keptAside) ? keptAside : MakeStoredForm(keptAside);
}

} // namespace password_rules
