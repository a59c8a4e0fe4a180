#include "platform/text/system_words.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemWordsTest, MarkedLinesGoToTheDetailsWhereverTheyStand) {
    // Texts are built by joining causes from several layers; the Chinese around the system's words stays
    // in the body, in its order.
    const QString joined = QStringLiteral("设置未能保存。\n磁盘空间不足") +
                           text::SystemWordsLine(QStringLiteral("No space left on device")) +
                           QStringLiteral("\n请清理磁盘后再试。") +
                           text::SystemWordsLine(QStringLiteral("database or disk is full\nsecond line"));
    EXPECT_EQ(text::ChinesePart(joined), QStringLiteral("设置未能保存。\n磁盘空间不足\n请清理磁盘后再试。"));
    EXPECT_EQ(text::SystemWordsPart(joined),
              QStringLiteral("No space left on device\ndatabase or disk is full\nsecond line"));
}

TEST(SystemWordsTest, NoWordsAddNothing) {
    EXPECT_TRUE(text::SystemWordsLine(QStringLiteral("  ")).isEmpty());
    EXPECT_EQ(text::ChinesePart(QStringLiteral("载入成功！！！")), QStringLiteral("载入成功！！！"));
    EXPECT_TRUE(text::SystemWordsPart(QStringLiteral("载入成功！！！")).isEmpty());
}

} // namespace
