/*
 * Checks how a password becomes a salted stored form, how an entry is matched against it, and
 * which value is kept or saved. Matches takes the stored form as well as the clear text of older
 * files, and ValueToStore reports a failed hash with an empty optional. The hash function is a
 * replaceable hook that stays in force until it is set back with nullptr.
 */
#include "settings/password_rules.h"

#include <gtest/gtest.h>

using namespace password_rules;

TEST(PasswordRules, StoredFormIsSaltedAndRecognisable) {
    const QString a = MakeStoredForm(QStringLiteral("校长123"));
    const QString b = MakeStoredForm(QStringLiteral("校长123"));
    EXPECT_TRUE(IsStoredForm(a));
    EXPECT_NE(a, b) << "each stored password gets a fresh salt";
    EXPECT_FALSE(a.contains(QStringLiteral("校长123")));
    EXPECT_TRUE(Matches(QStringLiteral("校长123"), a));
    EXPECT_TRUE(Matches(QStringLiteral("校长123"), b));
    // Empty, one character short, one too long and a trailing space: neither a prefix nor a
    // trimmed entry may match.
    for (const char* wrong : {"", "校长12", "校长1234", "校长123 "})
        EXPECT_FALSE(Matches(QString::fromUtf8(wrong), a)) << wrong;
}

TEST(PasswordRules, ClearTextOfOlderFilesStillMatchesAndIsUpgradedWhenKeptAside) {
    const QString clear = QStringLiteral("abc");
    EXPECT_FALSE(IsStoredForm(clear));
    EXPECT_TRUE(Matches(QStringLiteral("abc"), clear));
    EXPECT_FALSE(Matches(QStringLiteral("abd"), clear));
    EXPECT_FALSE(Matches(QStringLiteral("ab"), clear));
    const QString kept = ValueToKeepAside(QStringLiteral("abc"), clear);
    EXPECT_TRUE(IsStoredForm(kept));
    EXPECT_TRUE(Matches(QStringLiteral("abc"), kept));
    // An empty new password keeps the old one, and a value already in stored form is passed on
    // unchanged, without a new salt.
    EXPECT_EQ(ValueToStore(QString(), kept), kept);
}

TEST(PasswordRules, EmptyValueMeansNoPasswordAndMatchesOnlyAnEmptyEntry) {
    EXPECT_TRUE(Matches(QString(), QString()));
    EXPECT_FALSE(Matches(QStringLiteral("x"), QString()));
    const QString stored = ValueToStore(QString(), ValueToKeepAside(QString(), QString())).value_or(QString());
    // An empty entry also matches an empty value, so only this check shows that a hash was really
    // stored.
    EXPECT_TRUE(IsStoredForm(stored));
    EXPECT_TRUE(Matches(QString(), stored));
    EXPECT_FALSE(Matches(QStringLiteral("x"), stored));
}

TEST(PasswordRules, NewPasswordReplacesTheKeptOne) {
    const QString kept = MakeStoredForm(QStringLiteral("old"));
    const QString stored = ValueToStore(QStringLiteral("new"), kept).value_or(QString());
    EXPECT_TRUE(Matches(QStringLiteral("new"), stored));
    EXPECT_FALSE(Matches(QStringLiteral("old"), stored));
}

TEST(PasswordRules, FailedHashNeverBecomesThePassword) {
    SetHashFunction([](const QByteArray&) { return QString(); });
    EXPECT_EQ(MakeStoredForm(QStringLiteral("abc")), QString());
    EXPECT_EQ(ValueToStore(QStringLiteral("new"), QString()), std::nullopt);
    EXPECT_EQ(ValueToStore(QString(), QStringLiteral("abc")), std::nullopt);
    // The clear text of an older file stays what is kept aside, and it still matches.
    EXPECT_EQ(ValueToKeepAside(QStringLiteral("abc"), QStringLiteral("abc")), QStringLiteral("abc"));
    // A hash that gives back something that is no stored form counts as failed too.
    SetHashFunction([](const QByteArray&) { return QStringLiteral("garbage"); });
    EXPECT_EQ(ValueToStore(QStringLiteral("new"), QString()), std::nullopt);
    // The other tests use the same hook, so it must be set back. EXPECT goes on after a failure,
    // which is why this line is still reached.
    SetHashFunction(nullptr);
    EXPECT_TRUE(IsStoredForm(ValueToStore(QStringLiteral("new"), QString()).value_or(QString())));
}
