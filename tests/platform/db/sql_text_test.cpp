/*
 * Checks the two text-level SQL helpers without opening a database. One rewrites #...# date
 * literals into quoted ISO text; the other splits a plain single-table select into columns, table,
 * condition and ordering, or refuses it. Both tests run on literal statements, so they need no
 * set-up or shared state.
 */
#include "platform/db/record_set.h"
#include "platform/db/sql_text.h"

#include <gtest/gtest.h>

namespace {

struct TranslateCase {
    const char* sql;
    const char* expected;
};

TEST(TranslateSql, DateLiteralsBecomeIsoTextOutsideQuotes) {
    // A year is taken literally and padded to four digits, so #12-1-2# becomes year 0012, not
    // 2012. 2008-2-29 converts because 2008 is a leap year; 2009-2-29 stays as it is.
    const TranslateCase cases[] = {
        {"select * from 卫生 where 日期=#2017-9-4#", "select * from 卫生 where 日期='2017-09-04'"},
        {"日期>=#2017-12-25# and 日期<=#2018-1-1#", "日期>='2017-12-25' and 日期<='2018-01-01'"},
        {"日期=#2017/9/4#", "日期='2017-09-04'"},
        {"日期=# 2008-2-29 #", "日期='2008-02-29'"},
        {"日期=#12-1-2#", "日期='0012-01-02'"},
        // Quoted text is never touched, a doubled quote included.
        {"班级='#2017-9-4#'", "班级='#2017-9-4#'"},
        {"班级='a''#2017-9-4#''b' and 日期=#2017-9-4#", "班级='a''#2017-9-4#''b' and 日期='2017-09-04'"},
        {"\"#2017-9-4#\"=1", "\"#2017-9-4#\"=1"},
        {"[#2017-9-4#]=1", "[#2017-9-4#]=1"},
        // What is no date stays as written.
        {"日期=#2017-13-4#", "日期=#2017-13-4#"},
        {"日期=#2009-2-29#", "日期=#2009-2-29#"},
        {"日期=#yesterday#", "日期=#yesterday#"},
        {"日期=#2017-9-4", "日期=#2017-9-4"},
        {"a # b #2017-9-4#", "a # b '2017-09-04'"},
        {"", ""},
    };
    for (const TranslateCase& c : cases)
        EXPECT_EQ(db::TranslateSql(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST(ParseSimpleSelect, TakesPlainSingleTableSelectsOnly) {
    db::SimpleSelect parts;
    ASSERT_TRUE(db::ParseSimpleSelect(QStringLiteral("select * from 卫生 order  by 日期  "), &parts));
    EXPECT_EQ(parts.columns, QStringLiteral("*"));
    EXPECT_EQ(parts.tableName, QStringLiteral("卫生"));
    EXPECT_EQ(parts.condition, QString());
    EXPECT_EQ(parts.ordering, QStringLiteral("日期"));

    // The same parts object is reused on purpose: its ordering still holds 日期 from the first
    // parse, so the empty ordering below also proves that a parse clears old values. The order by
    // inside quotes belongs to the condition.
    ASSERT_TRUE(db::ParseSimpleSelect(QStringLiteral("SELECT 班级 FROM \"卫生\" WHERE 班级='x order by y'"), &parts));
    EXPECT_EQ(parts.tableName, QStringLiteral("卫生"));
    EXPECT_EQ(parts.condition, QStringLiteral("班级='x order by y'"));
    EXPECT_EQ(parts.ordering, QString());

    const char* notPlain[] = {
        "select sum(地面男) from 卫生 where 班级=?",
        "select distinct 班级 from 卫生",
        "select * from 卫生 a join 卫生 b on a.rowid=b.rowid",
        "select * from 卫生 where 班级 in (select 班级 from 卫生)",
        "select 班级 from 卫生 group by 班级",
        "select * from 卫生 limit 3",
        "select * from 卫生 union select * from 卫生",
        "select name from pragma_table_info('卫生')",
        "delete from 卫生",
    };
    // Only the false result is checked here; what a refused parse leaves in parts is not.
    for (const char* sql : notPlain)
        EXPECT_FALSE(db::ParseSimpleSelect(QString::fromUtf8(sql), &parts)) << sql;
}

} // namespace
