#include "app/working_folder_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Every file of the folder with its size, time of change and content digest.
QStringList FolderState(const QString& folder) {
    QStringList state;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(info.fileName())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch())
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    return state;
}

class WorkingFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"sys.mdb", "sys.dat", "data", "sys.ini"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("bytes of ") + name);
        }
    }

    // Starts the helper in the folder; staleAfter is the age (ms) after which an unreadable lock
    // counts as left behind.
    std::unique_ptr<QProcess> Start(int staleAfter = 100) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_dir.path());
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(LOCK_HELPER_PATH), {QString::number(staleAfter)});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // Runs a helper that is expected to find the folder held: the exit code and what it showed.
    std::pair<int, QString> RunRefused() {
        std::unique_ptr<QProcess> process = Start();
        process->closeWriteChannel();
        EXPECT_TRUE(process->waitForFinished(20000));
        return {process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()).trimmed()};
    }

    static bool WaitForTaken(QProcess& process) {
        while (process.state() == QProcess::Running && !process.canReadLine())
            process.waitForReadyRead(20000);
        return process.readLine().trimmed() == "taken";
    }

    QTemporaryDir m_dir;
};

TEST_F(WorkingFolderLockTest, SecondProgramInTheFolderIsToldAndTouchesNoFile) {
    std::unique_ptr<QProcess> first = Start();
    ASSERT_TRUE(WaitForTaken(*first));
    ASSERT_TRUE(QFile::exists(m_dir.filePath(WorkingFolderLock::FileName)));
    const QStringList before = FolderState(m_dir.path());

    const auto [exitCode, shown] = RunRefused();
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(shown,
              QStringLiteral("卫生检查评分程序已经在这个文件夹中运行，不能再打开一次，请使用已经打开的窗口。\n") +
                  QDir::toNativeSeparators(QDir(m_dir.path()).absolutePath()));
    EXPECT_EQ(FolderState(m_dir.path()), before);

    // Older than the stale age, but its holder still runs: still refused.
    QThread::msleep(300);
    EXPECT_EQ(RunRefused().first, 1);
    EXPECT_EQ(FolderState(m_dir.path()), before);

    // The first program ends normally: the lock goes with it and the next start takes the folder.
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(WorkingFolderLock::FileName)));
    std::unique_ptr<QProcess> next = Start();
    EXPECT_TRUE(WaitForTaken(*next));
    next->closeWriteChannel();
    EXPECT_TRUE(next->waitForFinished(20000));
}

TEST_F(WorkingFolderLockTest, LockOfAKilledProgramIsTakenOver) {
    std::unique_ptr<QProcess> crashed = Start();
    ASSERT_TRUE(WaitForTaken(*crashed));
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(20000));
    ASSERT_TRUE(QFile::exists(m_dir.filePath(WorkingFolderLock::FileName)));

    std::unique_ptr<QProcess> next = Start(30000);
    EXPECT_TRUE(WaitForTaken(*next));
    next->closeWriteChannel();
    EXPECT_TRUE(next->waitForFinished(20000));
    EXPECT_EQ(next->exitCode(), 0);
}

TEST_F(WorkingFolderLockTest, EmptyLockFileLeftBehindIsTakenOnceOld) {
    // A crash between making the lock file and writing it leaves it empty: nothing names a holder.
    QFile empty(m_dir.filePath(WorkingFolderLock::FileName));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QThread::msleep(300);
    std::unique_ptr<QProcess> next = Start();
    EXPECT_TRUE(WaitForTaken(*next));
    next->closeWriteChannel();
    EXPECT_TRUE(next->waitForFinished(20000));
}

} // namespace
