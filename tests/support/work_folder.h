#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A writable copy of the blank template database at path.
inline bool CopyTemplateDatabase(const QString& path) {
    QFile::remove(path);
    return QFile::copy(QStringLiteral(TEMPLATE_DB_PATH), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// A temporary working folder that is the current directory while the object lives, as the
// program's working folder is at start.
class WorkFolder {
public:
    WorkFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkFolder() { QDir::setCurrent(m_previous); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }

    // sys.mdb as a copy of the blank template database.
    bool CopyTemplateAs(const QString& name = QStringLiteral("sys.mdb")) const {
        return CopyTemplateDatabase(File(name));
    }

    void WriteText(const QString& name, const QByteArray& bytes) const {
        QFile file(File(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    QByteArray ReadBytes(const QString& name) const {
        QFile file(File(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};
