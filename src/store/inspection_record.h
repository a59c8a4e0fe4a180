#pragma once

#include <QString>
#include <QStringList>

// The inspection record: one row of table 卫生, the inspection of one class on one day.
namespace store {

inline const QString DatabaseFileName = QStringLiteral("sys.mdb");
inline const QString TemplateFileName = QStringLiteral("sys.dat");

inline const QString InspectionTable = QStringLiteral("卫生");
inline const QString DateColumn = QStringLiteral("日期");
inline const QString ClassColumn = QStringLiteral("班级");

// The InspectionArea keys; the third carries the enumeration comma.
inline const QString BoysDormitoryArea = QStringLiteral("男生寝室");
inline const QString GirlsDormitoryArea = QStringLiteral("女生寝室");
inline const QString ClassroomArea = QStringLiteral("教室、卫生区");

// The three keys in the order above.
QStringList InspectionAreas();
// The score columns of an area in the order the inspection sheet shows them (grid columns 1, 2, ...):
// five for each dormitory, six for the classroom area; empty for any other text.
QStringList ScoreColumns(const QString& area);
// All sixteen score columns, area after area in the order above.
QStringList AllScoreColumns();
// 日期, 班级 and the sixteen score columns.
QStringList RecordColumns();

// DataDirectory + "/sys.mdb" and DataDirectory + "/sys.dat".
QString DatabaseFilePath(const QString& dataDirectory);
QString TemplateFilePath(const QString& dataDirectory);

} // namespace store
