#include "app/working_folder_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

namespace {

const QString kRunning = QStringLiteral("卫生检查评分程序已经在这个文件夹中运行，不能再打开一次，请使用已经打开的窗口。");

// Every entry of the folder with its kind, owner, size, time of change and content digest.
QStringList FolderState(const QString& folder) {
    QStringList state;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(info.filePath());
        if (info.isFile())
            file.open(QIODevice::ReadOnly);
        state << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(info.fileName())
                     .arg(info.isSymLink() ? "link" : info.isDir() ? "folder" : "file")
                     .arg(info.ownerId())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch())
                     .arg(QString::fromLatin1(QCryptographicHash::hash(file.isOpen() ? file.readAll() : QByteArray(),
                                                                       QCryptographicHash::Sha256)
                                                  .toHex()));
    }
    return state;
}

// A message as the helper prints it, on one line.
QString OneLine(QString text) { return text.replace(u'\n', QStringLiteral("\\n")); }

bool IsRoot() { return ::geteuid() == 0; }

const passwd* Nobody() { return ::getpwnam("nobody"); }

// How a helper process is started.
struct Launch {
    // As user nobody (only when the test runs as root).
    bool asNobody = false;
    // No file of the process may grow past this many bytes.
    std::optional<rlim_t> fileSizeLimit;
};

// A started helper: the program's start-up in the test folder.
class Helper {
public:
    Helper(const QString& folder, const Launch& run) {
        m_process.setWorkingDirectory(folder);
        m_process.setChildProcessModifier([run] {
            if (run.fileSizeLimit) {
                // The program ignores SIGXFSZ itself; the default here shows that it does.
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{*run.fileSizeLimit, *run.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (run.asNobody) {
                const passwd* nobody = Nobody();
                if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                    ::setuid(nobody->pw_uid) != 0)
                    ::_exit(2);
            }
        });
        m_process.start(QStringLiteral(LOCK_HELPER_PATH), {});
        EXPECT_TRUE(m_process.waitForStarted());
    }
    ~Helper() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(20000))
                m_process.kill();
            m_process.waitForFinished(20000);
        }
    }

    // The first line printed: "taken", or the message shown.
    QString FirstLine() { return NextLine(); }
    QString Ask(const QByteArray& command) {
        m_process.write(command + '\n');
        return NextLine();
    }
    // Closes its input and waits for the end: the exit code, -1 after a crash.
    int End() {
        m_process.closeWriteChannel();
        EXPECT_TRUE(m_process.waitForFinished(20000));
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    void Kill() {
        m_process.kill();
        m_process.waitForFinished(20000);
    }
    qint64 Pid() const { return m_process.processId(); }

private:
    // The next line the helper prints; a helper that prints none within 20 s fails the test instead of
    // keeping it waiting.
    QString NextLine() {
        while (m_process.state() == QProcess::Running && !m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000) && m_process.state() == QProcess::Running) {
                ADD_FAILURE() << "the helper printed no line within 20 s";
                break;
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
};

void Chown(const QString& path, const passwd* user) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid), 0);
}

class WorkingFolderLockTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"sys.mdb", "sys.dat", "data", "sys.ini"})
            Write(QString::fromLatin1(name), QByteArray("bytes of ") + name);
    }
    void TearDown() override {
        // Back to the test's own user and permissions, so that the folder can be removed.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
        if (IsRoot())
            ::chown(QFile::encodeName(m_dir.path()).constData(), 0, 0);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Lock() const { return Path(WorkingFolderLock::FileName); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Lets user nobody work in the folder (files stay as they are).
    void GiveFolderToNobody() const { Chown(m_dir.path(), Nobody()); }

    std::unique_ptr<Helper> Start(const Launch& run = {}) { return std::make_unique<Helper>(m_dir.path(), run); }

    // The first program takes the folder, a second one is refused with the running message and
    // touches nothing, and once the first has ended the folder can be taken again.
    void ExpectOneProgramAtATime(const Launch& run) {
        std::unique_ptr<Helper> first = Start(run);
        ASSERT_EQ(first->FirstLine(), "taken");
        const QStringList before = FolderState(m_dir.path());
        std::unique_ptr<Helper> second = Start(run);
        EXPECT_EQ(second->FirstLine(), OneLine(kRunning + u'\n' + QDir(m_dir.path()).absolutePath() + u'|'));
        EXPECT_EQ(second->End(), 1);
        EXPECT_EQ(FolderState(m_dir.path()), before);
        EXPECT_EQ(first->End(), 0);
        std::unique_ptr<Helper> next = Start(run);
        EXPECT_EQ(next->FirstLine(), "taken");
        EXPECT_EQ(next->End(), 0);
    }

    QTemporaryDir m_dir;
};

TEST_F(WorkingFolderLockTest, OneProgramAtATimeAndTheLockFileChangesNothingElse) {
    const QStringList before = FolderState(m_dir.path());
    ExpectOneProgramAtATime({});
    QStringList after = FolderState(m_dir.path());
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.takeAt(after.indexOf(QRegularExpression("^sys\\.lock file \\d+ 0 .*"))).size() > 0)
        << "an empty sys.lock, left in place";
    EXPECT_EQ(after, before);
}

// Whatever a program that no longer runs left behind, the next start takes the folder, and the lock it
// takes still keeps a second program out.
TEST_F(WorkingFolderLockTest, WhatAProgramLeftBehindNeverKeepsTheFolder) {
    struct Case {
        const char* name;
        std::function<void(WorkingFolderLockTest&, Launch&)> leave;
        bool rootOnly = false;
    };
    const std::vector<Case> cases = {
        {"lock of a program killed with SIGKILL",
         [](WorkingFolderLockTest& test, Launch&) {
             std::unique_ptr<Helper> killed = test.Start();
             ASSERT_EQ(killed->FirstLine(), "taken");
             killed->Kill();
         }},
        {"empty lock file made just now", [](WorkingFolderLockTest& test, Launch&) { test.Write("sys.lock", ""); }},
        {"lock file naming a program that runs in another folder",
         [](WorkingFolderLockTest& test, Launch&) {
             QTemporaryDir other;
             Helper elsewhere(other.path(), {});
             ASSERT_EQ(elsewhere.FirstLine(), "taken");
             test.Write("sys.lock", QByteArray::number(elsewhere.Pid()) + "\nhygiene\nlocalhost\n");
         }},
        {"lock file that may only be read",
         [](WorkingFolderLockTest& test, Launch& run) {
             test.Write("sys.lock", "12345\n");
             ::chmod(QFile::encodeName(test.Lock()).constData(), 0444);
             if (IsRoot()) {
                 // Root may write any file; user nobody may only read this one.
                 test.GiveFolderToNobody();
                 run.asNobody = true;
             }
         }},
        {"lock of a run as root killed, then runs as a user",
         [](WorkingFolderLockTest& test, Launch& run) {
             std::unique_ptr<Helper> killed = test.Start();
             ASSERT_EQ(killed->FirstLine(), "taken");
             killed->Kill();
             test.GiveFolderToNobody();
             run.asNobody = true;
         },
         true},
        {"full disk: not one byte can be written",
         [](WorkingFolderLockTest&, Launch& run) { run.fileSizeLimit = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && (!IsRoot() || !Nobody()))
            continue;
        TearDown();
        QFile::remove(Lock());
        Launch run;
        c.leave(*this, run);
        ExpectOneProgramAtATime(run);
    }
}

// A sys.lock that cannot serve as a lock is told for what it is, with what to do, and the program
// does not start; nothing in the folder changes.
TEST_F(WorkingFolderLockTest, UnusableLockFileIsToldForWhatItIs) {
    // A program running in another folder, whose lock file a link here points to.
    QTemporaryDir other;
    std::unique_ptr<Helper> elsewhere;
    struct Case {
        const char* name;
        std::function<void(WorkingFolderLockTest&, Launch&)> make;
        QString told;
        bool rootOnly = false;
    };
    const std::vector<Case> cases = {
        {"a folder", [](WorkingFolderLockTest& test, Launch&) { ASSERT_TRUE(QDir(test.m_dir.path()).mkdir("sys.lock")); },
         QStringLiteral("sys.lock 是一个文件夹，不是本程序的锁文件。程序无法确认这个文件夹中没有别的卫生检查评分程序在运行，"
                        "所以没有启动。\n请把 sys.lock 这个文件夹移走或改名，然后重新启动程序。")},
        {"a link to nothing",
         [](WorkingFolderLockTest& test, Launch&) { ASSERT_TRUE(QFile::link(test.Path("gone"), test.Lock())); },
         QStringLiteral("sys.lock 是一个链接，但它指向的文件不存在。程序无法确认这个文件夹中没有别的卫生检查评分程序在运行，"
                        "所以没有启动。\n请删除 sys.lock 这个链接，然后重新启动程序。")},
        {"a link to the lock of a program running in another folder",
         [&](WorkingFolderLockTest& test, Launch&) {
             elsewhere = std::make_unique<Helper>(other.path(), Launch{});
             ASSERT_EQ(elsewhere->FirstLine(), "taken");
             ASSERT_TRUE(QFile::link(QDir(other.path()).filePath(WorkingFolderLock::FileName), test.Lock()));
         },
         QStringLiteral("sys.lock 是一个链接，不是本程序的锁文件。程序无法确认这个文件夹中没有别的卫生检查评分程序在运行，"
                        "所以没有启动。\n请删除 sys.lock 这个链接，然后重新启动程序。")},
        {"a file of root that no other user may read",
         [](WorkingFolderLockTest& test, Launch& run) {
             test.Write("sys.lock", "");
             ::chmod(QFile::encodeName(test.Lock()).constData(), 0600);
             test.GiveFolderToNobody();
             run.asNobody = true;
         },
         QStringLiteral("sys.lock 属于另一个用户（例如以管理员身份运行程序时留下的），无法打开。"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && (!IsRoot() || !Nobody()))
            continue;
        TearDown();
        QDir(Lock()).removeRecursively();
        QFile::remove(Lock());
        Launch run;
        c.make(*this, run);
        const QStringList before = FolderState(m_dir.path());
        std::unique_ptr<Helper> refused = Start(run);
        const QString told = refused->FirstLine();
        EXPECT_TRUE(told.startsWith(OneLine(QStringLiteral("工作文件夹中的 ") + c.told))) << told.toStdString();
        EXPECT_FALSE(told.contains(kRunning));
        EXPECT_EQ(refused->End(), 1);
        EXPECT_EQ(FolderState(m_dir.path()), before);
    }
}

// A folder that cannot be written starts without a lock; one that already holds a lock file still
// keeps a second program out, through a read-only opening.
TEST_F(WorkingFolderLockTest, ReadOnlyFolderStarts) {
    Launch run;
    if (IsRoot()) {
        if (!Nobody())
            GTEST_SKIP() << "no user nobody";
        run.asNobody = true;
    }
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0555);
    const QStringList before = FolderState(m_dir.path());
    std::unique_ptr<Helper> first = Start(run);
    EXPECT_EQ(first->FirstLine(), "taken");
    EXPECT_EQ(first->End(), 0);
    EXPECT_EQ(FolderState(m_dir.path()), before);

    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    Write("sys.lock", "");
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0555);
    ExpectOneProgramAtATime(run);
}

// Past the file-size limit a write fails and is told like a full disk; the program goes on.
TEST_F(WorkingFolderLockTest, WritePastTheFileSizeLimitIsToldNotAKill) {
    const QStringList before = FolderState(m_dir.path());
    std::unique_ptr<Helper> program = Start({.fileSizeLimit = 100});
    ASSERT_EQ(program->FirstLine(), "taken");
    const QString told = program->Ask("write 1000");
    EXPECT_TRUE(told.startsWith(QStringLiteral("写入 data 失败：文件超过系统允许的大小|"))) << told.toStdString();
    EXPECT_EQ(program->Ask("write 50"), "written") << "the program still runs";
    EXPECT_EQ(program->End(), 0);
    QStringList after = FolderState(m_dir.path());
    EXPECT_EQ(after.filter(QRegularExpression("\\.tmp")), QStringList()) << "no temporary file left";
}

// At start, once the lock is held, the temporary files of writes cut short are removed; nothing else is,
// and a start that is refused removes nothing.
TEST_F(WorkingFolderLockTest, LeftOverTemporaryFilesAreRemovedAtStart) {
    const QStringList leftOver = {".sys.mdb.1x2b3c.tmp",
                                  ".sys.mdb.1x2b3c.tmp-journal",
                                  ".sys.mdb.1x2b3c.tmp-wal",
                                  ".sys.mdb.1x2b3c.tmp-shm",
                                  ".data.zzzzzz.tmp",
                                  ".sys.ini.0.tmp",
                                  ".备份.dq.3j9q1.tmp",
                                  ".old.DQ.k.tmp-journal",
                                  ".data.damaged-20170904-081500.a1.tmp"};
    const QStringList kept = {".sys.mdb.tmp",      ".data.1X2B.tmp", ".sys.ini.-1.tmp",     ".notes.txt.abc.tmp",
                              ".data.abc.tmp.bak", "data.abc.tmp",   ".data.1z141z4.tmp",   ".sys.mdb.00a.tmp",
                              ".data..tmp",        ".sys.dat.a.tmp", ".data.damaged.a.tmp", "sys.mdb-journal"};
    for (const QString& name : leftOver + kept)
        Write(name, "some bytes");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(".data.abcd.tmp")) << "a folder is not removed";
    ASSERT_TRUE(QFile::link(Path("sys.mdb"), Path(".sys.mdb.abcd.tmp"))) << "nor is a link";
    const QStringList before = FolderState(m_dir.path());

    // A program runs: the next start is refused, and the files could be writes under way.
    std::unique_ptr<Helper> running = Start();
    ASSERT_EQ(running->FirstLine(), "taken");
    ASSERT_EQ(running->End(), 0);
    for (const QString& name : leftOver)
        EXPECT_FALSE(QFile::exists(Path(name))) << name.toStdString();
    for (const QString& name : kept + QStringList{".data.abcd.tmp", ".sys.mdb.abcd.tmp", "sys.mdb", "data", "sys.ini"})
        EXPECT_TRUE(QFileInfo::exists(Path(name))) << name.toStdString();
    EXPECT_EQ(FolderState(m_dir.path()).size(), before.size() - leftOver.size() + 1) << "plus sys.lock";

    for (const QString& name : leftOver)
        Write(name, "a write under way");
    std::unique_ptr<Helper> holder = Start();
    ASSERT_EQ(holder->FirstLine(), "taken");
    for (const QString& name : leftOver)
        Write(name, "a write under way");
    std::unique_ptr<Helper> refused = Start();
    EXPECT_EQ(refused->End(), 1);
    for (const QString& name : leftOver)
        EXPECT_TRUE(QFile::exists(Path(name))) << name.toStdString();
}

} // namespace
