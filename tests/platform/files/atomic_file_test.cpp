/*
 * Checks that WriteFileAtomically(), CopyFileAtomically() and WriteFilesTogether() change a file
 * by putting a finished new one in its place. A temporary file takes the bytes first, so a failure
 * before the replace leaves the old file whole and the folder without leftovers. The tests bring
 * about real failures, such as a file size limit, a read-only folder or a folder where the target
 * should be, then compare the bytes and the folder's listing with what was there before.
 */
#include "platform/files/atomic_file.h"
#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// The marker stands for a file that cannot be opened, so a lost file is not mistaken for an empty
// one.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden entries are listed because temporary names begin with a dot; without the flag, leftovers
// would go unnoticed.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        WriteBytes(Target(), m_old);
        WriteBytes(Source(), m_new);
    }
    QString Target() const { return m_dir.filePath(QStringLiteral("data")); }
    QString Source() const { return m_dir.filePath(QStringLiteral("source")); }

    QTemporaryDir m_dir;
    // At 113 bytes the old content fits under the 4096-byte limit used by the full-disk cases,
    // while the 65536 new bytes do not.
    const QByteArray m_old = QByteArray("old settings ") + QByteArray(100, 'o');
    const QByteArray m_new = QByteArray(64 * 1024, 'n');
};

// The old file is replaced, never rewritten in place: a hard link to it keeps the old bytes.
TEST_F(AtomicFileTest, WriteAndCopyReplaceTheFileInsteadOfRewritingIt) {
    const QString link = m_dir.filePath(QStringLiteral("link"));
    ASSERT_EQ(::link(QFile::encodeName(Target()).constData(), QFile::encodeName(link).constData()), 0);
    ::chmod(QFile::encodeName(Target()).constData(), 0640);

    QString error;
    ASSERT_TRUE(files::WriteFileAtomically(Target(), "written", &error)) << error.toStdString();
    EXPECT_EQ(Bytes(Target()), "written");
    EXPECT_EQ(Bytes(link), m_old);
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(Target()).constData(), &status), 0);
    // The new file carries the mode 0640 set on the old one, although it is a different file.
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    ASSERT_EQ(::unlink(QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(Target()).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(files::CopyFileAtomically(Source(), Target(), &error)) << error.toStdString();
    EXPECT_EQ(Bytes(Target()), m_new);
    EXPECT_EQ(Bytes(link), "written");
    EXPECT_EQ(Entries(m_dir.path()), QStringList({"data", "link", "source"}));

    // The copy is prepared and checked before it replaces the target.
    QString seen;
    // The callback gets the path of the finished copy before the target is replaced. seen stays
    // empty if the bytes are not complete by then, and the path must differ from the target's.
    ASSERT_TRUE(files::CopyFileAtomically(Source(), link, &error, [&](const QString& copy, QString*) {
        seen = Bytes(copy) == m_new ? copy : QString();
        return true;
    }));
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_NE(seen, link);
}

// Files written together: none is replaced until every new copy is whole on disk, and a replace that
// fails after another went through is reported as such.
TEST_F(AtomicFileTest, FilesWrittenTogetherChangeBothOrSayWhichChanged) {
    const QString ini = m_dir.filePath(QStringLiteral("sys.ini"));
    WriteBytes(ini, "old ini");
    const QVector<files::FileBytes> writes = {{ini, QByteArray(1000, 'i')}, {Target(), m_new}};
    struct Case {
        const char* name;
        std::function<void()> fault;
        int replaced;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"nothing wrong", [] {}, 2, ""},
        // The first copy fits under the limit, the second does not.
        {"full disk for the second copy", [] {}, 0, "写入 data 失败：文件超过系统允许的大小"},
        {"second replace fails", [&] {
             // A folder with something in it cannot be replaced by a file, so the second replace
             // fails after sys.ini has already changed; that gives replaced = 1.
             QFile::remove(Target());
             ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("data/inside")));
         },
         1, "无法用新文件替换 data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Target()).removeRecursively();
        WriteBytes(Target(), m_old);
        WriteBytes(ini, "old ini");
        c.fault();
        const QStringList before = Entries(m_dir.path());
        int replaced = -1;
        QString error;
        bool written;
        if (std::string(c.name) == "full disk for the second copy") {
            // The 1000 bytes for sys.ini fit and the 65536 for data do not, so the failure comes
            // with one copy ready and must still leave replaced at 0. The limit object lives for
            // this call alone.
            FileSizeLimit limit(4096);
            written = files::WriteFilesTogether(writes, &replaced, &error);
        } else {
            written = files::WriteFilesTogether(writes, &replaced, &error);
        }
        EXPECT_EQ(written, c.replaced == 2);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_TRUE(*c.told ? error.startsWith(QString::fromUtf8(c.told)) : error.isEmpty()) << error.toStdString();
        // Files are replaced in the order of the list, so replaced = 1 means sys.ini changed and
        // data did not.
        EXPECT_EQ(Bytes(ini), c.replaced >= 1 ? writes[0].bytes : QByteArray("old ini"));
        if (QFileInfo(Target()).isFile())
            EXPECT_EQ(Bytes(Target()), c.replaced == 2 ? m_new : m_old);
        EXPECT_EQ(Entries(m_dir.path()), before) << "a temporary file was left behind";
    }
}

// The names of temporary files are recognised exactly as they are made.
TEST_F(AtomicFileTest, TemporaryFileNamesAreKnownAsMade) {
    QString target;
    // A temporary name is a dot, the target's name, a dot, a short lower-case part and .tmp, with
    // -journal or -wal allowed after it. The target's own dots stay with it: .sys.mdb.a.tmp-wal
    // gives sys.mdb.
    EXPECT_TRUE(files::IsTemporaryFileName(".sys.mdb.zik0zj.tmp", &target));
    EXPECT_EQ(target, "sys.mdb");
    EXPECT_TRUE(files::IsTemporaryFileName(".备份 1.dq.0.tmp-journal", &target));
    EXPECT_EQ(target, "备份 1.dq");
    EXPECT_TRUE(files::IsTemporaryFileName(".sys.mdb.a.tmp-wal", &target));
    EXPECT_EQ(target, "sys.mdb");
    // Among those refused are an empty middle part, a missing leading dot, an upper-case letter, a
    // leading zero as in 01 (a single 0 is fine), a missing target name and other endings after
    // .tmp.
    for (const char* name :
         {".sys.mdb..tmp", "sys.mdb.a.tmp", ".sys.mdb.A.tmp", ".sys.mdb.01.tmp", ".sys.mdb.1z141z4.tmp",
          ".sys.mdb.a.tmp~", "..a.tmp", ".sys.mdb.a-b.tmp", ".sys.mdb.a.tmp-wal2"})
        EXPECT_FALSE(files::IsTemporaryFileName(QString::fromUtf8(name))) << name;

    // What a write leaves while it runs carries such a name.
    const QString ini = m_dir.filePath(QStringLiteral("sys.ini"));
    QStringList seen;
    ASSERT_TRUE(files::CopyFileAtomically(Source(), ini, nullptr, [&](const QString& copy, QString*) {
        seen << QFileInfo(copy).fileName();
        return true;
    }));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(files::IsTemporaryFileName(seen[0], &target)) << seen[0].toStdString();
    EXPECT_EQ(target, "sys.ini");
}

enum class Operation { Write, Copy };
enum class Fault { FullDisk, ReadOnlyFolder, MissingFolder, TargetIsFolder, MissingSource, CopyRefused };

struct FaultCase {
    const char* name;
    Operation operation;
    Fault fault;
    // A piece of the Chinese text the failure must be told with.
    const char* told;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class AtomicFileFaultTest : public AtomicFileTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AtomicFileFaultTest, FailureIsToldAndTheOldFileStays) {
    const FaultCase& c = GetParam();
    QString target = Target();
    QString source = Source();
    if (c.fault == Fault::MissingFolder)
        target = m_dir.filePath(QStringLiteral("missing/data"));
    if (c.fault == Fault::TargetIsFolder) {
        QFile::remove(target);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("data")));
    }
    if (c.fault == Fault::MissingSource)
        source = m_dir.filePath(QStringLiteral("no such file"));
    const QStringList before = Entries(m_dir.path());

    // Returning the error text, or a word for success, lets the same call run directly, under the
    // size limit or inside RunWithReadOnlyFolder(), which hands the bytes back.
    auto run = [&]() -> QByteArray {
        QString error;
        bool ok;
        if (c.operation == Operation::Write) {
            ok = files::WriteFileAtomically(target, m_new, &error);
        } else {
            // Left empty, the callback asks for no check; just the CopyRefused case fills it, and
            // the reason it gives has to reach the caller's error.
            files::PrepareCopy refuse;
            if (c.fault == Fault::CopyRefused)
                refuse = [](const QString&, QString* reason) {
                    *reason = QStringLiteral("复制出的文件已损坏");
                    return false;
                };
            ok = files::CopyFileAtomically(source, target, &error, refuse);
        }
        return ok ? QByteArray("succeeded") : error.toUtf8();
    };
    QByteArray told;
    if (c.fault == Fault::ReadOnlyFolder) {
        const auto result = RunWithReadOnlyFolder(m_dir.path(), run);
        if (!result)
            GTEST_SKIP() << "cannot make a read-only folder here";
        told = *result;
    } else if (c.fault == Fault::FullDisk) {
        FileSizeLimit limit(4096);
        told = run();
    } else {
        told = run();
    }

    EXPECT_NE(told, "succeeded");
    EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
    // In the folder case the old file was removed to make room. In the missing-folder case this
    // reads the untouched Target(), not the path written to.
    if (c.fault != Fault::TargetIsFolder)
        EXPECT_EQ(Bytes(Target()), m_old);
    EXPECT_EQ(Entries(m_dir.path()), before) << "a temporary file was left behind";
}

// The last argument names the tests from the case names. GoogleTest needs such names to be unique
// and free of spaces and punctuation, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Faults, AtomicFileFaultTest,
    ::testing::Values(FaultCase{"WriteOnFullDisk", Operation::Write, Fault::FullDisk, "写入 data 失败"},
                      FaultCase{"CopyOnFullDisk", Operation::Copy, Fault::FullDisk, "写入 data 失败"},
                      FaultCase{"WriteInReadOnlyFolder", Operation::Write, Fault::ReadOnlyFolder,
                                "没有写入或读取的权限"},
                      FaultCase{"CopyInReadOnlyFolder", Operation::Copy, Fault::ReadOnlyFolder, "建立临时文件"},
                      FaultCase{"WriteInMissingFolder", Operation::Write, Fault::MissingFolder, "文件或文件夹不存在"},
                      FaultCase{"WriteOverFolder", Operation::Write, Fault::TargetIsFolder, "无法用新文件替换 data"},
                      FaultCase{"CopyOfMissingSource", Operation::Copy, Fault::MissingSource, "无法读取"},
                      FaultCase{"CopyRefusedByItsCheck", Operation::Copy, Fault::CopyRefused, "复制出的文件已损坏"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
