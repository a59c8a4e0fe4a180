/*
 * Turns passwords into salted hashes, checks entries against a hash or clear text, and decides
 * which value a save keeps. Both ValueTo functions hash through MakeStoredForm, whose empty result
 * means failure: one then falls back to the old value, the other returns nothing. The replaceable
 * hash function is shared by the whole program and serves hashing only, while Matches calls
 * libsodium directly.
 */
#include "settings/password_rules.h"

#include <sodium.h>

namespace password_rules {
namespace {

const QString kPrefix = QStringLiteral("$argon2id$");

bool EnsureSodium() {
    // sodium_init gives 0 at the first call, 1 when it was already done and -1 on failure. The
    // static keeps the first outcome, so a failure is not retried.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString SodiumHash(const QByteArray& bytes) {
    if (!EnsureSodium())
        return {};
    // The size includes the closing zero byte, at which fromLatin1 stops.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

HashFunction g_hash = SodiumHash;

} // namespace

void SetHashFunction(HashFunction function) { g_hash = function ? function : SodiumHash; }

QString MakeStoredForm(const QString& password) {
    const QString stored = g_hash(password.toUtf8());
    // Anything but a stored form counts as a failure, so that no stray text becomes the password.
    return IsStoredForm(stored) ? stored : QString();
}

bool IsStoredForm(const QString& value) { return value.startsWith(kPrefix); }

bool Matches(const QString& entry, const QString& value) {
    if (!EnsureSodium())
        return false;
    const QByteArray entryBytes = entry.toUtf8();
    if (IsStoredForm(value)) {
        const QByteArray stored = value.toLatin1();
        // The salt and the cost limits are read from the stored text itself, so hashes made with
        // other limits still verify.
        return crypto_pwhash_str_verify(stored.constData(), entryBytes.constData(), quint64(entryBytes.size())) == 0;
    }
    // Clear text (or empty): compare digests so the time does not depend on where the texts differ.
    const QByteArray valueBytes = value.toUtf8();
    // Digests have one length whatever the texts' lengths, as sodium_memcmp needs.
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(entryBytes.constData()),
                       size_t(entryBytes.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(valueBytes.constData()),
                       size_t(valueBytes.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}

QString ValueToKeepAside(const QString& entry, const QString& value) {
    if (IsStoredForm(value))
        return value;
    const QString stored = MakeStoredForm(entry);
    return stored.isEmpty() ? value : stored;
}

std::optional<QString> ValueToStore(const QString& newPassword, const QString& keptAside) {
    if (newPassword.isEmpty() && IsStoredForm(keptAside))
        return keptAside;
    // With both texts empty the empty text is hashed.
    const QString stored = MakeStoredForm(newPassword.isEmpty() ? keptAside : newPassword);
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}

} // namespace password_rules
