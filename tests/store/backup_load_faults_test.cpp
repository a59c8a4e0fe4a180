#include "platform/db/connection.h"
#include "platform/db/prepared_query.h"
#include "platform/text/system_words.h"
#include "store/database_files.h"
#include "store/term_build.h"
#include "support/database_faults.h"
#include "support/file_faults.h"
#include "support/work_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using database_faults::FirstTablePage;
using database_faults::MiddleLeafPage;
using database_faults::OtherProgram;
using database_faults::OverwritePage;
using database_faults::WalHolder;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The text the user reads says it in Chinese; SQLite's and the system's words are kept apart.
bool IsChinese(const QString& text) {
    const QString told = text::ChinesePart(text);
    return std::any_of(told.begin(), told.end(), [](QChar c) { return c.unicode() >= 0x4e00; }) &&
           !told.contains(QStringLiteral("SQLITE")) && !told.contains(QStringLiteral("database"));
}

// The records of one class, read as a window reads them.
qint64 RecordCount(const QString& path, const QString& className) {
    db::Connection connection;
    if (!connection.OpenReadOnly(path))
        return -1;
    db::PreparedQuery query(connection, QStringLiteral("select count(*) from 卫生 where 班级 = ?"));
    QVariantList values;
    return query.FirstRow({className}, &values) ? values.value(0).toLongLong() : -1;
}

// A working folder with the program's own files, sys.mdb holding one term of three classes.
class BackupLoadFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(CopyTemplateDatabase(Path("sys.dat")));
        ASSERT_TRUE(CopyTemplateDatabase(m_database));
        ASSERT_TRUE(store::BuildTermRecords(m_database, {"甲", "乙", "丙"}, QDate(2017, 9, 4), QStringLiteral("20")));
        ASSERT_TRUE(CopyTemplateDatabase(Path("other.dq")));
        ASSERT_TRUE(store::BuildTermRecords(Path("other.dq"), {"丁"}, QDate(2018, 3, 5), QStringLiteral("2")));
        for (const char* name : {"data", "sys.ini", "sys.lock"}) {
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("the program's own ") + name);
        }
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Every file of the folder with its bytes. SQLite's shared-memory index is left out: readers
    // write it, and it holds no data.
    std::map<QString, QByteArray> Files() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!name.endsWith(QStringLiteral("-shm")))
                files[name] = Bytes(Path(name));
        }
        return files;
    }

    // The names of the files that were added, removed or changed since before.
    std::string ChangedSince(const std::map<QString, QByteArray>& before, const QStringList& expected = {}) const {
        const std::map<QString, QByteArray> now = Files();
        QStringList changed;
        for (const auto& [name, bytes] : now) {
            if (!expected.contains(name) && (!before.count(name) || before.at(name) != bytes))
                changed << name;
        }
        for (const auto& [name, bytes] : before) {
            if (!now.count(name))
                changed << name;
        }
        return changed.join(u' ').toStdString();
    }

    QTemporaryDir m_dir;
    QString m_database = m_dir.filePath(QStringLiteral("sys.mdb"));
};

enum class Fault { PageOverwritten, FirstTablePageDamaged, CutShort, ExclusiveLock, WalHeldOpen };

struct FaultCase {
    const char* name;
    Fault fault;
    // A damaged file is backed up as it is; a locked one cannot be copied whole now.
    bool damaged;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class DamagedDatabaseTest : public BackupLoadFaultsTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // Puts the fault into sys.mdb; a lock lives as long as the test.
    void PutFault() {
        switch (GetParam().fault) {
        case Fault::PageOverwritten:
            ASSERT_TRUE(OverwritePage(m_database, MiddleLeafPage(m_database)));
            break;
        case Fault::FirstTablePageDamaged:
            ASSERT_TRUE(OverwritePage(m_database, FirstTablePage(m_database)));
            break;
        case Fault::CutShort:
            ASSERT_TRUE(database_faults::CutShort(m_database, 2));
            break;
        case Fault::ExclusiveLock:
            m_otherProgram = database_faults::ExclusiveLock(m_database);
            ASSERT_TRUE(m_otherProgram->IsHolding());
            break;
        case Fault::WalHeldOpen:
            m_otherProgram = WalHolder(m_database, QStringLiteral("戊"));
            ASSERT_TRUE(m_otherProgram->IsHolding());
            break;
        }
    }

    std::unique_ptr<OtherProgram> m_otherProgram;
};

// A damaged sys.mdb is backed up byte for byte and the damage told; a locked one is refused and
// told. Either way nothing in the folder is lost, and a load then goes on only over a damaged file
// whose bytes the backup holds.
TEST_P(DamagedDatabaseTest, BackupKeepsEveryByteOrIsRefused) {
    PutFault();
    const std::map<QString, QByteArray> before = Files();
    const QString backup = Path("备份.dq");
    QString error;
    QString damage;
    const bool made = store::SaveDatabaseBackup(m_database, backup, &error, &damage);
    if (GetParam().damaged) {
        ASSERT_TRUE(made) << error.toStdString();
        EXPECT_EQ(Bytes(backup), before.at("sys.mdb"));
        EXPECT_TRUE(IsChinese(damage) && damage.startsWith(QStringLiteral("sys.mdb"))) << damage.toStdString();
        EXPECT_TRUE(damage.contains(QStringLiteral("损坏"))) << damage.toStdString();
        EXPECT_EQ(ChangedSince(before, {QStringLiteral("备份.dq")}), "");

        ASSERT_TRUE(store::LoadDatabase(Path("other.dq"), m_database, &error)) << error.toStdString();
        EXPECT_EQ(RecordCount(m_database, QStringLiteral("丁")), 15);
    } else {
        EXPECT_FALSE(made);
        EXPECT_TRUE(IsChinese(error) && error.contains(QStringLiteral("其他程序"))) << error.toStdString();
        EXPECT_EQ(ChangedSince(before), "");

        EXPECT_FALSE(store::LoadDatabase(Path("other.dq"), m_database, &error));
        EXPECT_TRUE(IsChinese(error) && error.contains(QStringLiteral("其他程序"))) << error.toStdString();
        EXPECT_EQ(ChangedSince(before), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedDatabaseTest,
                         ::testing::Values(FaultCase{"PageOverwritten", Fault::PageOverwritten, true},
                                           FaultCase{"FirstTablePageDamaged", Fault::FirstTablePageDamaged, true},
                                           FaultCase{"CutShort", Fault::CutShort, true},
                                           FaultCase{"ExclusiveLock", Fault::ExclusiveLock, false},
                                           FaultCase{"WalHeldOpen", Fault::WalHeldOpen, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup whose pages are damaged where the schema does not show it is refused by SQLite's own
// check of the copy, and sys.mdb stays as it was.
TEST_F(BackupLoadFaultsTest, LoadRefusesACopyWhosePagesFailTheCheck) {
    const QString damaged = Path("damaged.dq");
    ASSERT_TRUE(QFile::copy(Path("other.dq"), damaged));
    ASSERT_TRUE(OverwritePage(damaged, MiddleLeafPage(damaged)));
    const QByteArray before = Bytes(m_database);
    QString error;
    EXPECT_FALSE(store::LoadDatabase(damaged, m_database, &error));
    EXPECT_TRUE(text::ChinesePart(error).startsWith(QStringLiteral("所选的文件 damaged.dq 已损坏")))
        << error.toStdString();
    EXPECT_FALSE(text::SystemWordsPart(error).isEmpty());
    EXPECT_EQ(Bytes(m_database), before);
}

// A backup can never land on one of the working folder's own files, under whatever name it reaches
// it; nothing in the folder changes.
TEST_F(BackupLoadFaultsTest, BackupOntoAWorkingFileIsRefused) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    const QString sub = Path(QStringLiteral("sub"));
    QStringList targets;
    for (const QString name : {"sys.mdb", "sys.dat", "data", "sys.ini", "sys.lock"}) {
        targets << Path(name) << sub + QStringLiteral("/../") + name << Path(name.toUpper());
        const QString hard = sub + QStringLiteral("/hard-") + name + QStringLiteral(".dq");
        const QString soft = sub + QStringLiteral("/soft-") + name + QStringLiteral(".dq");
        ASSERT_EQ(::link(QFile::encodeName(Path(name)).constData(), QFile::encodeName(hard).constData()), 0);
        ASSERT_TRUE(QFile::link(Path(name), soft));
        targets << hard << soft;
    }
    // A name the folder does not hold yet, reached through a link, would be created as that file.
    ASSERT_TRUE(QFile::remove(Path("sys.lock")));
    targets.removeAll(sub + QStringLiteral("/hard-sys.lock.dq"));
    ASSERT_TRUE(QFile::remove(sub + QStringLiteral("/hard-sys.lock.dq")));
    targets << Path("sys.mdb-journal") << Path("sys.mdb-wal");
    const std::map<QString, QByteArray> before = Files();
    for (const QString& target : targets) {
        QString error;
        EXPECT_FALSE(store::SaveDatabaseBackup(m_database, target, &error)) << target.toStdString();
        EXPECT_TRUE(IsChinese(error) && error.contains(QStringLiteral("程序自己的文件"))) << error.toStdString();
        EXPECT_EQ(ChangedSince(before), "") << target.toStdString();
    }
    // A backup beside them under another name is made.
    EXPECT_TRUE(store::SaveDatabaseBackup(m_database, Path("sys.mdb.dq")));
    EXPECT_TRUE(store::SaveDatabaseBackup(m_database, sub + QStringLiteral("/sys.mdb")));
}

enum class WalState {
    // Another program keeps the backup open; its last change lies in the -wal file alone.
    HeldOpen,
    // The backup and its -wal file copied without the -shm file, as a user copies the two files.
    CopiedWithWalFile,
    // The other program has closed it: the change is in the file, which still says WAL mode.
    Closed,
};

struct WalCase {
    const char* name;
    WalState state;
};

void PrintTo(const WalCase& c, std::ostream* out) { *out << c.name; }

class WalBackupTest : public BackupLoadFaultsTest, public ::testing::WithParamInterface<WalCase> {};

// A backup left in write-ahead-log mode is loaded with every change committed to it, into a sys.mdb
// in the program's own journal mode; the chosen files are only read.
TEST_P(WalBackupTest, LoadTakesEveryCommittedChange) {
    QString chosen = Path("other.dq");
    auto holder = WalHolder(chosen, QStringLiteral("戊"));
    ASSERT_TRUE(holder->IsHolding());
    if (GetParam().state == WalState::CopiedWithWalFile) {
        const QString copied = Path("copied.dq");
        ASSERT_TRUE(QFile::copy(chosen, copied));
        ASSERT_TRUE(QFile::copy(chosen + QStringLiteral("-wal"), copied + QStringLiteral("-wal")));
        chosen = copied;
    }
    if (GetParam().state == WalState::Closed) {
        holder.reset();
        ASSERT_EQ(Bytes(chosen).mid(18, 2), QByteArray("\x02\x02", 2));
    }
    const QByteArray file = Bytes(chosen);
    const QByteArray wal = Bytes(chosen + QStringLiteral("-wal"));

    QString error;
    ASSERT_TRUE(store::LoadDatabase(chosen, m_database, &error)) << error.toStdString();
    EXPECT_EQ(RecordCount(m_database, QStringLiteral("戊")), 1);
    EXPECT_EQ(RecordCount(m_database, QStringLiteral("丁")), 15);
    EXPECT_EQ(Bytes(m_database).mid(18, 2), QByteArray("\x01\x01", 2));
    EXPECT_FALSE(QFile::exists(m_database + QStringLiteral("-wal")));
    EXPECT_EQ(Bytes(chosen), file);
    EXPECT_EQ(Bytes(chosen + QStringLiteral("-wal")), wal);
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral(".sys.mdb*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Wal, WalBackupTest,
                         ::testing::Values(WalCase{"HeldOpenByAnotherProgram", WalState::HeldOpen},
                                           WalCase{"CopiedWithItsWalFile", WalState::CopiedWithWalFile},
                                           WalCase{"ClosedInWalMode", WalState::Closed}),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup in write-ahead-log mode is read through a -shm file beside it; where that cannot be made,
// the load is refused with the reason instead of loading the file without its -wal content.
TEST_F(BackupLoadFaultsTest, WalBackupThatCannotBeReadWholeIsRefused) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("backups")));
    const QString chosen = Path(QStringLiteral("backups/copied.dq"));
    {
        const auto holder = WalHolder(Path("other.dq"), QStringLiteral("戊"));
        ASSERT_TRUE(holder->IsHolding());
        ASSERT_TRUE(QFile::copy(Path("other.dq"), chosen));
        ASSERT_TRUE(QFile::copy(Path("other.dq-wal"), chosen + QStringLiteral("-wal")));
    }
    const QByteArray before = Bytes(m_database);
    // Run as another user where the tests run as root: that user must reach the working folder.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
    const auto told = RunWithReadOnlyFolder(Path(QStringLiteral("backups")), [&] {
        QString error;
        return store::LoadDatabase(chosen, m_database, &error) ? QByteArray("loaded") : error.toUtf8();
    });
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!told)
        GTEST_SKIP() << "cannot make a read-only folder here";
    const QString error = QString::fromUtf8(*told);
    EXPECT_TRUE(IsChinese(error) && error.contains(QStringLiteral("copied.dq-shm"))) << told->toStdString();
    EXPECT_EQ(Bytes(m_database), before);
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral("-shm")));
}

} // namespace
