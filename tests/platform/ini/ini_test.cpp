/*
 * Exercises the reading and writing of ini items against a real sys.ini in a temporary folder.
 * Tests usually put raw bytes there, call the ini functions and then compare both the values read
 * back and the exact bytes left on disk. Two file forms run through them: one whose first line is
 * ini::EscapedMarker, where backslash escapes are decoded, and one without it, where backslashes
 * are plain text. The later tests make reads or writes fail and check that the old content
 * survives.
 */
#include "platform/ini/ini_file.h"
#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts in its own empty folder and
// sys.ini is absent until the test creates it.
class IniFileTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.filePath(QStringLiteral("sys.ini")); }

    // WriteOnly truncates, so a second call within a test replaces the whole file. The QFile
    // closes at the end of the scope, which puts the bytes on disk before the ini functions open
    // the path. A failed ASSERT here leaves this helper only, not the calling test.
    void WriteBytes(const QByteArray& bytes) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray Bytes() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ValuesSurviveTheRoundTrip) {
    // Each value holds something a line-based format could lose: line breaks of both kinds, a
    // backslash before a real letter n, outer blanks, the characters = [ ] ; and no text at all.
    const std::vector<std::pair<QString, QString>> items = {
        {QStringLiteral("skin"), QStringLiteral("5")},
        {QStringLiteral("标题"), QStringLiteral("实验中学卫生检查评比")},
        {QStringLiteral("备注"), QStringLiteral("第一行\n第二行\r\n第三行\n")},
        {QStringLiteral("路径"), QStringLiteral("D:\\数据\\new\\\\n")},
        {QStringLiteral("空白"), QStringLiteral("  前后空白 \t")},
        {QStringLiteral("等号"), QStringLiteral("a=b [c] ;d")},
        {QStringLiteral("空"), QString()},
    };
    for (const auto& [key, value] : items)
        ASSERT_TRUE(ini::WriteItem(Path(), "sys", key, value));
    // Reading starts after the last write, so an item damaged by a later write is noticed too.
    for (const auto& [key, value] : items)
        EXPECT_EQ(ini::ReadItem(Path(), "sys", key), value) << key.toStdString();

    // One line per item after the marker and the section: the line breaks inside values are
    // escaped, and the file is UTF-8 without BOM.
    const QByteArray bytes = Bytes();
    // Seven items give 2 + 7 = 9 line breaks; the three breaks inside 备注 would make it 12 if they
    // were stored raw.
    EXPECT_EQ(bytes.count('\n'), 2 + qsizetype(items.size()));
    EXPECT_TRUE(bytes.startsWith((ini::EscapedMarker + u'\n').toUtf8()));
    EXPECT_TRUE(bytes.contains(QStringLiteral("备注=第一行\\n第二行\\r\\n第三行\\n\n").toUtf8()));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAsOnWindows) {
    // The three headings count as one section name. 标题 is missing from the first, so the lookup
    // goes on to the second and gives 乙, not the later 丙; the longer key 标题一 must not match on the
    // way.
    WriteBytes("[SYS]\n标题一=甲\nSkin=9\n[Sys]\n标题=乙\n[sys]\n标题=丙\n");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "标题"), "乙");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "标题一"), "甲");
    // A key must match whole: 标 is only the beginning of 标题.
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "标"), "");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "skin"), "9");
    EXPECT_EQ(ini::ReadItem(Path(), "sYs", "SKIN"), "9");

    // A save writes the item where it stands, spelt as the file spells it: no second section.
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "skin", "12"));
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "备注", "丁"));
    // 备注 was in none of the three sections, so it is added at the end of the first one and not at
    // the end of the file.
    EXPECT_EQ(Bytes().toStdString(), "[SYS]\n标题一=甲\nSkin=12\n备注=丁\n[Sys]\n标题=乙\n[sys]\n标题=丙\n");
}

TEST_F(IniFileTest, FileWrittenElsewhereReadsAsWritten) {
    // In the file these are a backslash followed by a letter. Without the marker line, \n and \t
    // must come back as those two characters.
    const QByteArray legacy = "[sys]\r\n备注=C:\\new\\table\\n\r\n标题=甲\\n乙\r\n";
    WriteBytes(legacy);
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "备注"), "C:\\new\\table\\n");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "标题"), "甲\\n乙");

    // A value that needs no escape leaves the file as the Windows version reads it.
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "skin", "3"));
    // The added line takes over the file's \r\n line end, and no marker appears.
    EXPECT_EQ(Bytes(), legacy + "skin=3\r\n");

    // A value with a line break turns the file into this program's form, every value reading as before.
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "标题", "第一行\n第二行"));
    EXPECT_TRUE(Bytes().startsWith((ini::EscapedMarker + QStringLiteral("\r\n")).toUtf8()));
    // Under the marker \n means a line break, so the save that adds the marker must also escape
    // the backslashes of the values already there, or this path would read back broken over
    // several lines.
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "备注"), "C:\\new\\table\\n");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "标题"), "第一行\n第二行");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "skin"), "3");
}

TEST_F(IniFileTest, ItemsAreParsedOnceForManyReads) {
    // The marker stands first, so the \n in 备注 is decoded; skin occurs in two sections to show
    // that the lookup keeps them apart.
    WriteBytes((ini::EscapedMarker + "\n[other]\nskin=1\n[sys]\nskin=4\n备注=甲\\n乙\n").toUtf8());
    const ini::Items items = ini::ReadItems(Path());
    EXPECT_EQ(items.Value("sys", "skin"), "4");
    EXPECT_EQ(items.Value("SYS", "备注"), "甲\n乙");
    EXPECT_EQ(items.Value("other", "skin"), "1");
    EXPECT_EQ(items.Value("sys", "标题"), "");
    EXPECT_EQ(ini::ReadItems(m_dir.filePath("missing.ini")).Value("sys", "skin"), "");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "skin"), "");
    WriteBytes("; 只有注释\n[other]\nskin=3\n");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "skin"), "");
    // The section exists this time, but its only skin line is commented out and must not count as
    // an item.
    WriteBytes("[sys]\n标题=甲\n;skin=4\n");
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "skin"), "");
}

TEST_F(IniFileTest, WritingCreatesTheFile) {
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "skin", "5"));
    // A newly created file gets the marker at once, even though the value 5 needs no escape.
    EXPECT_EQ(Bytes(), (ini::EscapedMarker + "\n[sys]\nskin=5\n").toUtf8());
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLine) {
    // The last line deliberately lacks a line break: adding a section must end x=1 first, or the
    // new text would run into it.
    const QByteArray original = "; 卫生检查设置\n"
                                "[other]\n"
                                "skin=1\n"
                                "\n"
                                "[sys]\n"
                                "  标题 = 旧标题  \n"
                                "# 备注在下面\n"
                                "备注=甲\\n乙\n"
                                "\n"
                                "[later]\n"
                                "x=1";
    WriteBytes(original);

    // The blanks around the old key and value go with the rewritten line.
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "标题", "新标题"));
    // The skin under [other] must not be taken for this one. The new item goes after the last item
    // of [sys], ahead of the blank line that separates it from [later].
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "skin", "7"));
    ASSERT_TRUE(ini::WriteItem(Path(), "new", "备注", "丙"));
    EXPECT_EQ(Bytes().toStdString(), "; 卫生检查设置\n"
                                     "[other]\n"
                                     "skin=1\n"
                                     "\n"
                                     "[sys]\n"
                                     "标题=新标题\n"
                                     "# 备注在下面\n"
                                     "备注=甲\\n乙\n"
                                     "skin=7\n"
                                     "\n"
                                     "[later]\n"
                                     "x=1\n"
                                     "\n"
                                     "[new]\n"
                                     "备注=丙\n");
    EXPECT_EQ(ini::ReadItem(Path(), "other", "skin"), "1");
    // Not this program's file: the backslash is read as written.
    EXPECT_EQ(ini::ReadItem(Path(), "sys", "备注"), "甲\\n乙");
}

// Each line is decoded on its own, and a write changes the bytes of the lines it writes only.
TEST_F(IniFileTest, LinesInOtherEncodingsChangeNothingElse) {
    // "; 注释" in GB18030, as a Windows editor adds it.
    const QByteArray gbComment = "; \xd7\xa2\xca\xcd";
    struct Case {
        const char* name;
        QByteArray file;
        QString heading;
        QString remarks;
    };
    const QByteArray programFile = (ini::EscapedMarker + u'\n').toUtf8() + "[sys]\n" +
                                   QStringLiteral("标题=实验中学卫生检查\n备注=第一行\\n第二行\nskin=3\n").toUtf8();
    const std::vector<Case> cases = {
        {"the program's file and one GB18030 comment line", programFile + gbComment + "\n", "实验中学卫生检查",
         "第一行\n第二行"},
        // The mark must come first: the backslash is then read as written.
        {"GB18030 comment before the section", gbComment + "\n" + programFile, "实验中学卫生检查", "第一行\\n第二行"},
        // "标题=卫生检查" and "备注=第一行" in GB18030, with Windows line breaks.
        {"a file of Windows in GB18030",
         gbComment + "\r\n[sys]\r\n\xb1\xea\xcc\xe2=\xce\xc0\xc9\xfa\xbc\xec\xb2\xe9\r\n"
                     "\xb1\xb8\xd7\xa2=\xb5\xda\xd2\xbb\xd0\xd0\r\n",
         "卫生检查", "第一行"},
        {"UTF-8 with a byte order mark and one GB18030 line",
         "\xEF\xBB\xBF[sys]\r\n" + QStringLiteral("标题=卫生").toUtf8() + "\r\n" + gbComment + "\r\n" +
             QStringLiteral("备注=乙").toUtf8() + "\r\n",
         "卫生", "乙"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.file);
        EXPECT_EQ(ini::ReadItem(Path(), "sys", "标题"), c.heading);
        EXPECT_EQ(ini::ReadItem(Path(), "sys", "备注"), c.remarks);

        // Stored unchanged, the file keeps every byte.
        ASSERT_TRUE(ini::WriteItems(Path(), "sys", {{"标题", c.heading}, {"备注", c.remarks}}));
        // Encoding a GB18030 line anew as UTF-8 would change its bytes, so this holds only if
        // items whose value is unchanged are left alone.
        EXPECT_EQ(Bytes(), c.file);

        // A new heading rewrites its own line only: the foreign line and the others keep their bytes.
        const QByteArray before = Bytes();
        ASSERT_TRUE(ini::WriteItem(Path(), "sys", "标题", "新标题"));
        const QByteArray after = Bytes();
        EXPECT_TRUE(after.contains(gbComment));
        // The rewritten line is UTF-8 even in the GB18030 file, which then mixes both encodings
        // and must still read correctly below.
        EXPECT_TRUE(after.contains(QStringLiteral("标题=新标题").toUtf8()));
        // Splitting at \n leaves any \r on its line, so a changed line end counts as a changed
        // line.
        QList<QByteArray> beforeLines = before.split('\n');
        QList<QByteArray> afterLines = after.split('\n');
        ASSERT_EQ(afterLines.size(), beforeLines.size());
        int changed = 0;
        for (qsizetype i = 0; i < afterLines.size(); ++i)
            changed += afterLines[i] != beforeLines[i] ? 1 : 0;
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(ini::ReadItem(Path(), "sys", "备注"), c.remarks);
        EXPECT_EQ(ini::ReadItem(Path(), "sys", "标题"), "新标题");
    }
}

// A sys.ini that exists but cannot be read is never replaced by one that holds only the items written.
TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
    const QByteArray old = "[sys]\nskin=3\n" + QStringLiteral("标题=旧标题\n").toUtf8();
    WriteBytes(old);
    // The outcome comes back as bytes, so the results are joined with | into one text. A write
    // that went through returns just "written", which splits into one part and fails the size
    // check below.
    const std::optional<QByteArray> told = RunWithUnreadableFile(Path(), [&] {
        QString error;
        QString readError;
        const bool written = ini::WriteItem(Path(), "sys", "skin", "4", &error);
        const QString read = ini::ReadItems(Path(), &readError).Value("sys", "标题");
        return (written ? QStringLiteral("written") : error + u'|' + readError + u'|' + read).toUtf8();
    });
    ASSERT_TRUE(told.has_value()) << "cannot make a file unreadable here";
    const QStringList parts = QString::fromUtf8(*told).split(u'|');
    ASSERT_EQ(parts.size(), 3) << told->toStdString();
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("sys.ini 无法读取，为了不丢失其中的其他内容，没有写入。\n"))) << told->toStdString();
    EXPECT_TRUE(parts[1].startsWith(QStringLiteral("sys.ini 无法读取")));
    // The failed read yields an empty value, not the old heading.
    EXPECT_EQ(parts[2], "");
    EXPECT_EQ(Bytes(), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sys.ini"});
}

TEST_F(IniFileTest, WriteIsAtomicAndFailuresLoseNothing) {
    WriteBytes("[sys]\nskin=3\n");
    ASSERT_TRUE(ini::WriteItem(Path(), "sys", "skin", "4"));
    ASSERT_TRUE(ini::WriteItems(Path(), "sys", {{"标题", "甲"}, {"备注", "乙"}}));
    // Hidden files are listed too, so a temporary file left behind by a save would show up.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sys.ini"});

    QString error;
    // None of these could be read back as the same key: a=b with value 9 would give the line
    // a=b=9, which reads as key a.
    for (const QString& key : {QStringLiteral(""), QStringLiteral("a=b"), QStringLiteral("a\nb"),
                               QStringLiteral(" skin"), QStringLiteral(";skin")}) {
        // Cleared each time, so that a message from the previous key cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(ini::WriteItem(Path(), "sys", key, "9", &error)) << key.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(ini::WriteItem(Path(), "s]ys", "skin", "9"));
    // The first pair is valid but is not stored either: one bad key refuses the whole call, and 标题
    // stays 甲.
    EXPECT_FALSE(ini::WriteItems(Path(), "sys", {{"标题", "丙"}, {"a=b", "丁"}}));
    EXPECT_EQ(Bytes(), "[sys]\nskin=4\n标题=甲\n备注=乙\n");

    // Saving does not create missing folders; it fails with a message.
    const QString inMissingFolder = m_dir.filePath("missing/sys.ini");
    error.clear();
    EXPECT_FALSE(ini::WriteItem(inMissingFolder, "sys", "skin", "4", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(inMissingFolder));

    // A path that cannot be read as a file (a folder) is an error, not an empty file to overwrite.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    EXPECT_FALSE(ini::WriteItem(m_dir.filePath("folder.ini"), "sys", "skin", "4", &error));
    EXPECT_EQ(ini::ReadItem(m_dir.filePath("folder.ini"), "sys", "skin"), "");
}

} // namespace
