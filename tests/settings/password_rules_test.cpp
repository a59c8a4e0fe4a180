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
    EXPECT_EQ(ValueToStore(QString(), kept), kept);
}

TEST(PasswordRules, EmptyValueMeansNoPasswordAndMatchesOnlyAnEmptyEntry) {
    EXPECT_TRUE(Matches(QString(), QString()));
    EXPECT_FALSE(Matches(QStringLiteral("x"), QString()));
    const QString stored = ValueToStore(QString(), ValueToKeepAside(QString(), QString()));
    EXPECT_TRUE(IsStoredForm(stored));
    EXPECT_TRUE(Matches(QString(), stored));
    EXPECT_FALSE(Matches(QStringLiteral("x"), stored));
}

TEST(PasswordRules, NewPasswordReplacesTheKeptOne) {
    const QString kept = MakeStoredForm(QStringLiteral("old"));
    const QString stored = ValueToStore(QStringLiteral("new"), kept);
    EXPECT_TRUE(Matches(QStringLiteral("new"), stored));
    EXPECT_FALSE(Matches(QStringLiteral("old"), stored));
}
